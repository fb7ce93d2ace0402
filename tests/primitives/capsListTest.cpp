// The device catalog: the lookups by product key and by device node, and what the rows promise the
// code that reads them.
#include "qxkavrlp/tCapsList.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include "support/catalogRecords.h"
#include "support/makeFailed.h"
#include "support/tBenchTest.h"
#include "support/tReport.h"
#include "support/voltRanges.h"

#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualDevice.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

namespace {

using nQXHLOG100::tStatus2;
using nQXVEXORLP100::tCapsList;
using nQXVEXORLP100::tDeviceCaps;
using qxtest::reportOf;
using qxtest::tReport;

// The report expected when a key lookup matches no row. The name lookup's miss in ByName carries
// the same code and component but 47 as its third value, so a full comparison tells the two
// failures apart.
const tReport kNoRow{-223747, "qxkavrlp/tCapsList", 65};

// Fetches the expected row for a model name. A miss is recorded here as a failure but does not end
// the test, so null can come back: callers that dereference the result assert on it first, while
// callers that only compare pointers rely on the check here to keep null from matching null
// unnoticed.
const tDeviceCaps* rowNamed(const char* name) {
    tStatus2 status;
    const tDeviceCaps* row = tCapsList::findByName(name, status);
    EXPECT_EQ(reportOf(status), qxtest::kClean) << name;
    return row;
}

// Undoes the shift of the key rule: 0x7420C4C4 gives 0x7420. The result is a subsystem id only for
// keys whose low half is 0xC4C4; a plain product id such as 0x7460 gives 0.
std::uint32_t subsystemIdOf(const tDeviceCaps& row) { return row.productKey >> 16; }

// Bus kinds 7 and 8 both count as PCI. WhatEveryRowPromises holds the remaining rows to kind 4.
bool isPciRow(const tDeviceCaps& row) { return row.busKind() == 7 || row.busKind() == 8; }

// ---- Lookups by key ------------------------------------------------------------------------------------

TEST(tCapsListKeys, APciRowIsFoundUnderItsSubsystemKey) {
    // The list is a half-open range of pointers to rows, hence the double dereference to reach a
    // row.
    for (const tDeviceCaps* const* row = tCapsList::getList(); row != tCapsList::getListEnd(); ++row) {
        if (!isPciRow(**row)) continue;
        // The round trip below rebuilds the key with 0xC4C4 in the low half, so it can only
        // succeed for a row that passes this check.
        EXPECT_EQ((*row)->productKey & 0xFFFFu, 0xC4C4u) << (*row)->modelName;
        tStatus2 status;
        // Compares addresses, not contents: the lookup has to return this very row, so an earlier
        // row with the same key would fail here too.
        EXPECT_EQ(tCapsList::findByProductId(tCapsList::productKey(0xC4C4, subsystemIdOf(**row)), status), *row)
            << (*row)->modelName;
        EXPECT_EQ(reportOf(status), qxtest::kClean);
    }
}

TEST(tCapsListKeys, TheKeyRule) {
    struct tCase {
        std::uint32_t productId, subsystemId, key;
    };
    const tCase cases[] = {
        {0xC4C4, 0x7410, 0x7410C4C4u},  {0xC4C4, 0xF451, 0xF451C4C4u},  // top bit set: still the unsigned shift
        {0xC4C4, 0x1F451, 0xF451C4C4u},                                 // only the low 16 bits of the subsystem id
        {0x7460, 0x7410, 0x7460u},                                      // any other product id is the key itself
        {0xC4C5, 0x7410, 0xC4C5u},
    };
    // The failure message prints the product id in decimal, so the three 0xC4C4 cases all show
    // 50372; the compared keys tell them apart.
    for (const tCase& c : cases) EXPECT_EQ(tCapsList::productKey(c.productId, c.subsystemId), c.key) << c.productId;
}

TEST(tCapsListKeys, AnUnknownKeyReportsAndAnEarlierErrorStays) {
    tStatus2 status;
    EXPECT_EQ(tCapsList::findByProductId(0x12345678, status), nullptr);
    EXPECT_EQ(reportOf(status), kNoRow);

    // The second half searches for the first row's own key, which does exist. Null can therefore
    // only come from the error already in the status, and the report must be unchanged afterwards.
    tStatus2 failed;
    qxtest::makeFailed(failed);
    const tReport before = reportOf(failed);
    EXPECT_EQ(tCapsList::findByProductId(tCapsList::getList()[0]->productKey, failed), nullptr);
    EXPECT_EQ(reportOf(failed), before);
}

// Two separate row objects share one key, and the pointer comparison shows which one was returned.
// The unrelated row in front makes the search step past a mismatch first.
TEST(tCapsListKeys, OfTwoRowsWithOneKeyTheEarlierWins) {
    const tDeviceCaps first = qxtest::catalog::zenkRow();
    const tDeviceCaps second = qxtest::catalog::zenkRow();
    const tDeviceCaps other = qxtest::catalog::quentaRow();
    const tDeviceCaps* rows[] = {&other, &first, &second};
    tStatus2 status;
    EXPECT_EQ(tCapsList::findByProductId(rows, rows + 3, first.productKey, status), &first);
    // Starting at rows + 2 leaves the first match out of the range, which proves that the second
    // row can be found and lost above only by its position.
    EXPECT_EQ(tCapsList::findByProductId(rows + 2, rows + 3, first.productKey, status), &second);
    EXPECT_EQ(reportOf(status), qxtest::kClean);
}

TEST(tCapsListKeys, ByName) {
    tStatus2 status;
    // Both lookups share one status. If both missed, null would equal null here, and the clean
    // report on the next line is what rules that out.
    EXPECT_EQ(tCapsList::findByName("QN-4101", status), tCapsList::findByProductId(0x7420C4C4u, status));
    EXPECT_EQ(reportOf(status), qxtest::kClean);
    // A prefix of an existing name must not match. The status was clean until this call, so the
    // report that follows belongs to this miss.
    EXPECT_EQ(tCapsList::findByName("QN-410", status), nullptr);
    EXPECT_EQ(reportOf(status), (tReport{-223747, "qxkavrlp/tCapsList", 47}));
}

// ---- Lookups by device ---------------------------------------------------------------------------------

class tCapsListDevice : public qxtest::tBenchTest {
protected:
    // One test switches the device tree off. Switching it back on here, before the base class
    // tears down, keeps that setting from reaching later tests, even when an assertion ends the
    // test early.
    void TearDown() override {
        qxbench::setDeviceTreePresent(true);
        tBenchTest::TearDown();
    }
    // Fixes the device number at 7, so the tests look up 7 to reach the device and 8 to miss it.
    // Fields not set here keep their defaults.
    static qxhw::tVirtualDeviceIdentity identity(std::uint32_t productId, std::uint32_t subsystemId) {
        qxhw::tVirtualDeviceIdentity id;
        id.deviceNumber = 7;
        id.pciDeviceId = productId;
        id.subsystemId = subsystemId;
        return id;
    }
};

TEST_F(tCapsListDevice, TheNodesIdsGiveTheRow) {
    struct tCase {
        std::uint32_t productId, subsystemId;
        const char* model;
    };
    const tCase cases[] = {
        {0xC4C4, 0x7420, "QN-4101"},
        {0xC4C4, 0xF451, "SV-7162"},      // subsystem id with its top bit set
        {0x7460, 0x7420, "ZK-3901 USB"},  // a USB product id is the key, the subsystem id is not read
    };
    for (const tCase& c : cases) {
        // Built inside the loop so that each device is destroyed before the next one takes number
        // 7.
        qxhw::tVirtualDevice device(identity(c.productId, c.subsystemId), {0x1000});
        tStatus2 status;
        EXPECT_EQ(tCapsList::findForDevice(7, status), rowNamed(c.model)) << c.model;
        EXPECT_EQ(reportOf(status), qxtest::kClean) << c.model;
    }
}

TEST_F(tCapsListDevice, NoTreeOrNoNodeGivesNullAndACleanStatus) {
    qxhw::tVirtualDevice device(identity(0xC4C4, 0x7420), {0x1000});
    tStatus2 status;
    // Device 7 exists but 8 was never created. Absence is not an error: the status stays clean, so
    // a caller has to test the pointer and not just the status.
    EXPECT_EQ(tCapsList::findForDevice(8, status), nullptr);
    EXPECT_EQ(reportOf(status), qxtest::kClean);
    // Device 7 still exists at this point, so the null below comes from the missing tree rather
    // than from a missing node.
    qxbench::setDeviceTreePresent(false);
    EXPECT_EQ(tCapsList::findForDevice(7, status), nullptr);
    EXPECT_EQ(reportOf(status), qxtest::kClean);
}

TEST_F(tCapsListDevice, AnEarlierErrorFindsNothingAndAddsNothing) {
    qxhw::tVirtualDevice device(identity(0xC4C4, 0x7420), {0x1000});
    tStatus2 failed;
    qxtest::makeFailed(failed);
    const tReport before = reportOf(failed);
    EXPECT_EQ(tCapsList::findForDevice(7, failed), nullptr);
    EXPECT_EQ(reportOf(failed), before);
    // A warning does not stop the lookup, and stays.
    tStatus2 warned;
    // The positive code stands for a warning, unlike the negative codes of the failures in these
    // tests. Both the row and the unchanged code are checked.
    warned.setCode(50152, "test", "test", 2);
    EXPECT_EQ(tCapsList::findForDevice(7, warned), rowNamed("QN-4101"));
    EXPECT_EQ(warned.getCode(), 50152);
}

TEST_F(tCapsListDevice, AnUnknownDeviceAndAFailedReadReport) {
    {
        // These ids give the key 0x0001C4C4, which no row has. The report is the same as for a
        // direct key lookup. The inner scope destroys this device before another one takes number
        // 7.
        qxhw::tVirtualDevice device(identity(0xC4C4, 0x0001), {0x1000});
        tStatus2 status;
        EXPECT_EQ(tCapsList::findForDevice(7, status), nullptr);
        EXPECT_EQ(reportOf(status), kNoRow);
    }
    qxhw::tVirtualDevice device(identity(0xC4C4, 0x7420), {0x1000});
    // The node is present but reading property 19 fails. Unlike a missing node, this must surface
    // as an error, and the injected code has to come through to the caller. Only the code is
    // compared here, not the full report.
    qxbench::failPropertyRead(device.node(), 19, -50150);
    tStatus2 status;
    EXPECT_EQ(tCapsList::findForDevice(7, status), nullptr);
    EXPECT_EQ(status.getCode(), -50150);
}

// ---- The rows ------------------------------------------------------------------------------------------

TEST(tCatalogRows, RangeCodesOfTheFamilies) {
    struct tCase {
        const char* model;
        // Held by reference, so a case must name a range that outlives the table, as the shared
        // constants do.
        const nQXVEXORLP100::tInterval& range;
        std::uint16_t code;
    };
    // A code means something only together with its model: plus/minus 10 V is 1 on QN-4101, 3 on
    // SV-7161, 0 on ZK-3101 and 5 on ZK-3990 Student.
    const tCase cases[] = {
        {"QN-4101", qxtest::kPlusMinus10V, 1}, {"QN-4101", qxtest::kPlusMinus5V, 0},
        {"ML-5101", qxtest::kPlusMinus10V, 1}, {"SV-7161", qxtest::kPlusMinus10V, 3},
        {"SV-7161", qxtest::kPlusMinus1V, 0},  {"ZK-3101", qxtest::kPlusMinus10V, 0},
        {"ZK-3161", qxtest::kPlusMinus10V, 1}, {"ZK-3161", qxtest::kPlusMinus100mV, 7},
        {"TV-6101", qxtest::kPlusMinus2V, 3},  {"ZK-3990 Student", qxtest::kPlusMinus10V, 5},
    };
    for (const tCase& c : cases) {
        const tDeviceCaps* row = rowNamed(c.model);
        ASSERT_NE(row, nullptr) << c.model;
        // The filler differs from every expected code and from the 0 expected in second, so a call
        // that leaves either output unwritten fails.
        std::uint16_t code = 0xA5A5, second = 0xA5A5;
        tStatus2 status;
        row->analogInput->frontEndCaps()->getRangeCodes(&c.range, &code, &second, status);
        EXPECT_EQ(reportOf(status), qxtest::kClean) << c.model;
        EXPECT_EQ(code, c.code) << c.model;
        EXPECT_EQ(second, 0) << c.model;
    }
}

TEST(tCatalogRows, WhatEveryRowPromises) {
    std::set<std::string> keys;
    for (const tDeviceCaps* const* it = tCapsList::getList(); it != tCapsList::getListEnd(); ++it) {
        const tDeviceCaps& row = **it;
        SCOPED_TRACE(row.modelName);
        // insert reports false for a key already seen. Since the earlier of two equal keys wins a
        // lookup, a duplicate would make the later row unreachable by key.
        EXPECT_TRUE(keys.insert(std::to_string(row.productKey)).second) << "one row per key";
        EXPECT_EQ(std::memcmp(row.chipTag, "kdx3", 4), 0);
        // Pointers are asserted before they are followed. A failed ASSERT ends the whole test, so
        // the rows after the faulty one go unchecked in that run.
        ASSERT_NE(row.bus, nullptr);
        ASSERT_NE(row.routing, nullptr);
        ASSERT_NE(row.routing->registrarClassName, nullptr);
        EXPECT_NE(std::strlen(row.routing->registrarClassName), 0u);
        ASSERT_NE(row.analogInput, nullptr);
        ASSERT_NE(row.analogInput->frontEndCaps(), nullptr);
        ASSERT_NE(row.counters, nullptr);
        // Analog output is optional, and null means the row has none. Where present, the DACs must
        // fill whole banks, for example 32 DACs at 4 per bank.
        if (row.analogOutput != nullptr) {
            const std::uint32_t perBank = row.analogOutput->dacsPerBank;
            EXPECT_GE(perBank, 1u);
            // The expectation above does not stop the test, so this guard keeps a zero from
            // reaching the modulo.
            if (perBank != 0) {
                EXPECT_EQ(row.analogOutput->dacCount % perBank, 0u);
            }
            EXPECT_GE(row.analogOutput->dacCount, 2u);
        }
        if (row.analogInput->analogTrigger != nullptr) {
            EXPECT_EQ(row.analogInput->analogTrigger->settleTime, 250000u);
        }
        // The PCI rows must carry EEPROM, calibration and digital I/O data. Other tests here
        // follow those pointers after checking only isPciRow, so they depend on this block.
        if (isPciRow(row)) {
            ASSERT_NE(row.bus->streamParameters, nullptr);
            EXPECT_EQ((*row.bus->streamParameters)[0], 512);
            EXPECT_EQ((*row.bus->streamParameters)[1], 512);
            EXPECT_EQ(row.counters->block->counterCount, 4u);
            EXPECT_EQ(row.counters->block->streamParameter, 128);
            EXPECT_NE(row.correlatedDigitalIO, nullptr);
            ASSERT_NE(row.eeprom, nullptr);
            ASSERT_NE(row.calibration, nullptr);
            ASSERT_NE(row.digitalIO, nullptr);
            EXPECT_GE(row.digitalIO->powerUpKind, 1u);
        } else {
            EXPECT_EQ(row.busKind(), 4u);
            EXPECT_EQ(row.bus->streamParameters, nullptr);
        }
    }
}

// Each family and bus kind offers the variants the boards, pools and routes branch on.
TEST(tCatalogRows, TheVariantsAreThere) {
    std::set<std::string> registrars;
    for (const tDeviceCaps* const* it = tCapsList::getList(); it != tCapsList::getListEnd(); ++it)
        registrars.insert((*it)->routing->registrarClassName);
    // The set merges rows that share a registrar, so count is 0 or 1 and a single row per name is
    // enough.
    for (const char* name :
         {"nQXVEXOR100::tQuentaVORTRoutableRegistrar", "nQXVEXOR100::tQuentaPXIRoutableRegistrar",
          "nQXVEXOR100::tZenkVORTRoutableRegistrar", "nQXVEXOR100::tZenkPXIRoutableRegistrar",
          "nQXVEXOR100::tZenkNoVORTRoutableRegistrar", "nQXVEXOR100::tTarvelSinglePFIPortVORTRoutableRegistrar",
          "nQXVEXOR100::tTarvelSinglePFIPortPXIRoutableRegistrar",
          "nQXVEXOR100::tTarvelTwoPFIPortPXIRoutableRegistrar", "nQXVEXOR100::tSolvanderPXIRoutableRegistrar",
          "nQXVEXOR100::tLernoRoutableRegistrar"})
        EXPECT_EQ(registrars.count(name), 1u) << name;

    // True as soon as one row satisfies the predicate. Conditions joined in one predicate must
    // hold for the same row, not be spread over several.
    auto any = [](auto predicate) {
        for (const tDeviceCaps* const* it = tCapsList::getList(); it != tCapsList::getListEnd(); ++it)
            if (predicate(**it)) return true;
        return false;
    };
    // Compares exactly eight characters, the leading space included, so a tag passed in must have
    // that length.
    auto family = [](const tDeviceCaps& row, const char* tag) { return std::memcmp(row.familyTag, tag, 8) == 0; };
    for (const char* tag : {" vxrzenk", " vxrqnta", " vxrmlvr", " vxrtrvl"})
        for (std::uint32_t kind : {7u, 8u})
            EXPECT_TRUE(any([&](const tDeviceCaps& r) { return family(r, tag) && r.busKind() == kind; }))
                << tag << " kind " << kind;
    EXPECT_TRUE(any([&](const tDeviceCaps& r) { return family(r, " vxrslvd") && r.busKind() == 8; }));
    for (const char* tag : {" vxrzenk", " vxrqnta"}) {
        EXPECT_TRUE(any([&](const tDeviceCaps& r) { return family(r, tag) && isPciRow(r) && !r.analogOutput; }))
            << tag << " without analog output";
    }
    EXPECT_TRUE(any([&](const tDeviceCaps& r) {
        return family(r, " vxrzenk") && isPciRow(r) && r.analogInput->analogTrigger == nullptr;
    }));
    // isPciRow comes first so that short-circuiting keeps digitalIO from being followed on rows
    // not promised to have it.
    EXPECT_TRUE(any([&](const tDeviceCaps& r) { return isPciRow(r) && r.digitalIO->praxFlag != 0; }));
    EXPECT_TRUE(any([&](const tDeviceCaps& r) { return isPciRow(r) && r.digitalIO->praxFlag == 0; }));
    for (std::uint32_t kind : {1u, 2u})
        EXPECT_TRUE(
            any([&](const tDeviceCaps& r) { return family(r, " vxrtrvl") && r.digitalIO->powerUpKind == kind; }));
    for (std::uint32_t dacs : {32u, 64u})
        EXPECT_TRUE(any([&](const tDeviceCaps& r) {
            return family(r, " vxrtrvl") && r.analogOutput->dacCount == dacs && r.analogOutput->dacsPerBank == 4;
        }));
    for (std::uint32_t dacs : {2u, 4u})
        EXPECT_TRUE(any([&](const tDeviceCaps& r) {
            // The pointer test must precede dacCount, because PCI rows without analog output are
            // required to exist by the checks above.
            return !family(r, " vxrtrvl") && isPciRow(r) && r.analogOutput && r.analogOutput->dacCount == dacs;
        }));
    EXPECT_TRUE(any([&](const tDeviceCaps& r) {
        return family(r, " vxrmlvr") && r.calibration->rangeGroupFlag == 1 && r.calibration->rangeGroupSize == 8;
    }));
    EXPECT_TRUE(
        any([&](const tDeviceCaps& r) { return family(r, " vxrqnta") && r.calibration->rangeGroupFlag == 1; }));
    // The flash layouts' X8 and X12.
    EXPECT_TRUE(any([&](const tDeviceCaps& r) {
        return family(r, " vxrqnta") && r.calibration->sideTwoAreaSize == 196 && r.calibration->tableAreaSize == 46;
    }));
    EXPECT_TRUE(any([&](const tDeviceCaps& r) {
        return family(r, " vxrtrvl") && r.calibration->sideTwoAreaSize == 3138 && r.calibration->tableAreaSize == 270;
    }));
    // The student device: USB, no correlated digital I/O, two counters, no power-up.
    const tDeviceCaps* student = rowNamed("ZK-3990 Student");
    ASSERT_NE(student, nullptr);
    EXPECT_EQ(student->busKind(), 4u);
    EXPECT_EQ(student->correlatedDigitalIO, nullptr);
    EXPECT_EQ(student->counters->block->counterCount, 2u);
    EXPECT_EQ(student->digitalIO->powerUpKind, 0u);
    EXPECT_EQ(student->wordA, 23u);
}

TEST(tCatalogRows, TheSensorAndMapKindsTheCalibrationSubsystemsRequire) {
    struct tCase {
        const char* tag;
        std::uint32_t mapKind, sensorKind;
    };
    const tCase cases[] = {
        {" vxrzenk", 3, 1}, {" vxrqnta", 4, 2}, {" vxrmlvr", 4, 4}, {" vxrtrvl", 10, 1}, {" vxrslvd", 4, 2}};
    for (const tDeviceCaps* const* it = tCapsList::getList(); it != tCapsList::getListEnd(); ++it) {
        const tDeviceCaps& row = **it;
        // Rows on other buses are skipped because EEPROM and calibration data are asserted only
        // for PCI rows.
        if (!isPciRow(row)) continue;
        for (const tCase& c : cases) {
            // The tags are distinct, so at most one case applies to a row. A family without an
            // entry in the table passes through unchecked, so a new one needs its own line there.
            if (std::memcmp(row.familyTag, c.tag, 8) != 0) continue;
            EXPECT_EQ(row.eeprom->contentMapKind, c.mapKind) << row.modelName;
            EXPECT_EQ(row.calibration->temperatureSensorKind, c.sensorKind) << row.modelName;
        }
    }
}

}  // namespace
