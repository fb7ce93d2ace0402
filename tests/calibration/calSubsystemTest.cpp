// The five families' calibration subsystems on their virtual boards: what each builds for its
// catalog row and what stays when a kind does not match or a collaborator is missing; the DAC word,
// the temperature and the calibration PWM through what it built; every allocation of each
// construction failed in turn.
#include "calibration/tCalSubsystemBoard.h"

#include "support/tAllocationFaultWalk.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include "source/qxkavp/eeprom/iEEPROMContentMap.h"
#include "source/qxkavp/kdx3/ao/tKDX3AOSubsystem.h"
#include "source/qxkavp/kdx3/iReferenceVoltagePrimitive.h"
#include "source/qxkavp/kdx3/iTemperatureSensorPrimitive.h"

#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXORLP100::tCalibrationCaps;
using nQXVEXORLP100::tDeviceCaps;
using nQXVEXORLP100::tEEPROMCaps;

constexpr tCalFamily kFamilies[] = {tCalFamily::kQuenta, tCalFamily::kMalvora, tCalFamily::kZenk, tCalFamily::kTarvel,
                                    tCalFamily::kSolvander};

std::string subsystemFile(tCalFamily family) {
    return std::string("source/qxkavp/kdx3/eeprom/t") + familyName(family) + "CalSubsystem";
}

// The lines of the out-of-memory reports a family's subsystem makes under its own source: its own
// memory, Zenk's serial EEPROM, the calibration PWM and the temperature sensor.
std::set<std::uint32_t> ownMemoryLines(tCalFamily family) {
    switch (family) {
    case tCalFamily::kQuenta:
    case tCalFamily::kMalvora: return {40, 96, 103};
    case tCalFamily::kSolvander: return {42, 100, 110};
    case tCalFamily::kZenk: return {36, 58, 80};
    case tCalFamily::kTarvel: return {38, 89};
    }
    return {};
}

constexpr tDeviceCaps withEEPROM(tDeviceCaps row, const tEEPROMCaps* eeprom) {
    row.eeprom = eeprom;
    return row;
}
constexpr tDeviceCaps withCalibration(tDeviceCaps row, const tCalibrationCaps* calibration) {
    row.calibration = calibration;
    return row;
}
constexpr tCalibrationCaps withSensorKind(tCalibrationCaps calibration, std::uint32_t kind) {
    calibration.temperatureSensorKind = kind;
    return calibration;
}

// Each family's memory under the content-map kind of another family.
const tEEPROMCaps kQuentaFlashAsZenkMap = catalog::storageWithMap(catalog::quentaRow(), tEEPROMCaps::kZenkMap);
const tEEPROMCaps kTarvelFlashAsQuentaMap = catalog::storageWithMap(catalog::tarvelRow(), tEEPROMCaps::kQuentaMap);
const tEEPROMCaps kZenkEEPROMAsQuentaMap = catalog::storageWithMap(catalog::zenkRow(), tEEPROMCaps::kQuentaMap);
const tDeviceCaps kQuentaWrongMap = withEEPROM(catalog::quentaRow(), &kQuentaFlashAsZenkMap);
const tDeviceCaps kMalvoraWrongMap = withEEPROM(catalog::malvoraRow(), &kQuentaFlashAsZenkMap);
const tDeviceCaps kSolvanderWrongMap = withEEPROM(catalog::solvanderRow(), &kQuentaFlashAsZenkMap);
const tDeviceCaps kTarvelWrongMap = withEEPROM(catalog::tarvelRow(), &kTarvelFlashAsQuentaMap);
const tDeviceCaps kZenkWrongMap = withEEPROM(catalog::zenkRow(), &kZenkEEPROMAsQuentaMap);

// Sensor kinds swapped between Quenta (2) and Malvora (4); a Zenk row that names the Quenta sensor.
const tCalibrationCaps kQuentaWithADT75 = withSensorKind(*catalog::quentaRow().calibration, 4);
const tCalibrationCaps kMalvoraWithAD7814 = withSensorKind(*catalog::malvoraRow().calibration, 2);
const tCalibrationCaps kSolvanderWithADT75 = withSensorKind(*catalog::solvanderRow().calibration, 4);
const tCalibrationCaps kZenkWithAD7814 = withSensorKind(*catalog::zenkRow().calibration, 2);
const tDeviceCaps kQuentaWrongSensor = withCalibration(catalog::quentaRow(), &kQuentaWithADT75);
const tDeviceCaps kMalvoraWrongSensor = withCalibration(catalog::malvoraRow(), &kMalvoraWithAD7814);
const tDeviceCaps kSolvanderWrongSensor = withCalibration(catalog::solvanderRow(), &kSolvanderWithADT75);
const tDeviceCaps kZenkNamingASensor = withCalibration(catalog::zenkRow(), &kZenkWithAD7814);

const tDeviceCaps kQuentaWithoutCalibration = withCalibration(catalog::quentaRow(), nullptr);
const tDeviceCaps kSolvanderWithoutEEPROM = withEEPROM(catalog::solvanderRow(), nullptr);
const tDeviceCaps kZenkWithoutCalibration = withCalibration(catalog::zenkRow(), nullptr);
const tDeviceCaps kTarvelWithoutEEPROM = withEEPROM(catalog::tarvelRow(), nullptr);

constexpr tCalMembers kEverything{true, true, true, true, true};
constexpr tCalMembers kAllButSensor{true, true, true, true, false};
constexpr tCalMembers kOnlyMemory{true, false, false, false, false};
constexpr tCalMembers kNothing{false, false, false, false, false};

// What a family's subsystem holds when built whole for its own row: Zenk and Tarvel have no sensor.
tCalMembers kEverythingOf(tCalFamily family) {
    return family == tCalFamily::kZenk || family == tCalFamily::kTarvel ? kAllButSensor : kEverything;
}

// A DAC's calibration word (its low 16 bits) as the analog-output subsystems read it, through the
// board's facade.
std::uint32_t dacWord(const tCalSubsystemBoard& board, std::uint32_t channel, tStatus2& status) {
    const std::int16_t word = nQXVEXOP100::tKDX3AOSubsystem::readCalibrationWord(board.facade(), channel, status);
    return static_cast<std::uint16_t>(word);
}

class tCalSubsystemTest : public tLeakCheckedTest {};

// Per family and catalog row: the report, and which members exist afterwards. A kind that does not
// match stops the build at that member; missing catalog records end it silently; a simulated device
// makes no memory traffic and leaves the content map at its construction values.
TEST_F(tCalSubsystemTest, WhatEachFamilyBuildsForItsCatalogRow) {
    const tReport busWithoutBrdServices{-50150, "qxkdx3/tDrevokKDX3Bus", 135};
    struct tCase {
        const char* what;
        tCalFamily family;
        const tDeviceCaps* row;  // null: the family's own
        tCalBoardOptions options;
        std::uint32_t simulated;
        std::uint32_t mapKindLine;     // 0: no map-kind report
        std::uint32_t sensorKindLine;  // 0: no sensor-kind report
        bool busReport;
        tCalMembers members;
    };
    const tCase cases[] = {
        {"Quenta", tCalFamily::kQuenta, nullptr, {}, 0, 0, 0, false, kEverything},
        {"Malvora", tCalFamily::kMalvora, nullptr, {}, 0, 0, 0, false, kEverything},
        {"Solvander", tCalFamily::kSolvander, nullptr, {}, 0, 0, 0, false, kEverything},
        {"Zenk", tCalFamily::kZenk, nullptr, {}, 0, 0, 0, false, kAllButSensor},
        {"Tarvel", tCalFamily::kTarvel, nullptr, {}, 0, 0, 0, false, kAllButSensor},

        {"Quenta, map kind 3", tCalFamily::kQuenta, &kQuentaWrongMap, {}, 0, 84, 0, false, kOnlyMemory},
        {"Malvora, map kind 3", tCalFamily::kMalvora, &kMalvoraWrongMap, {}, 0, 84, 0, false, kOnlyMemory},
        {"Solvander, map kind 3", tCalFamily::kSolvander, &kSolvanderWrongMap, {}, 0, 88, 0, false, kOnlyMemory},
        {"Tarvel, map kind 4", tCalFamily::kTarvel, &kTarvelWrongMap, {}, 0, 79, 0, false, kOnlyMemory},
        {"Zenk, map kind 4", tCalFamily::kZenk, &kZenkWrongMap, {}, 0, 69, 0, false, kOnlyMemory},

        {"Quenta, sensor kind 4", tCalFamily::kQuenta, &kQuentaWrongSensor, {}, 0, 0, 109, false, kAllButSensor},
        {"Malvora, sensor kind 2", tCalFamily::kMalvora, &kMalvoraWrongSensor, {}, 0, 0, 109, false, kAllButSensor},
        {"Solvander, sensor kind 4",
         tCalFamily::kSolvander,
         &kSolvanderWrongSensor,
         {},
         0,
         0,
         106,
         false,
         kAllButSensor},
        {"Zenk naming a sensor", tCalFamily::kZenk, &kZenkNamingASensor, {}, 0, 0, 0, false, kAllButSensor},

        {"Quenta bus without board services",
         tCalFamily::kQuenta,
         nullptr,
         {.withoutBrdServices = true},
         0,
         0,
         0,
         true,
         {true, true, true, false, false}},
        {"Malvora bus without board services",
         tCalFamily::kMalvora,
         nullptr,
         {.withoutBrdServices = true},
         0,
         0,
         0,
         true,
         {true, true, true, false, false}},
        {"Solvander bus without board services",
         tCalFamily::kSolvander,
         nullptr,
         {.withoutBrdServices = true},
         0,
         0,
         0,
         true,
         {true, true, true, false, false}},

        {"Solvander without FPGA",
         tCalFamily::kSolvander,
         nullptr,
         {.fpgaNeverReady = true},
         0,
         0,
         0,
         false,
         kAllButSensor},

        {"Quenta without calibration record",
         tCalFamily::kQuenta,
         &kQuentaWithoutCalibration,
         {},
         0,
         0,
         0,
         false,
         kOnlyMemory},
        {"Solvander without EEPROM record",
         tCalFamily::kSolvander,
         &kSolvanderWithoutEEPROM,
         {},
         0,
         0,
         0,
         false,
         kOnlyMemory},
        {"Zenk without calibration record",
         tCalFamily::kZenk,
         &kZenkWithoutCalibration,
         {},
         0,
         0,
         0,
         false,
         kNothing},
        {"Tarvel without EEPROM record", tCalFamily::kTarvel, &kTarvelWithoutEEPROM, {}, 0, 0, 0, false, kNothing},

        {"simulated Quenta", tCalFamily::kQuenta, nullptr, {}, 1, 0, 0, false, kEverything},
        {"simulated Malvora", tCalFamily::kMalvora, nullptr, {}, 1, 0, 0, false, kEverything},
        {"simulated Solvander", tCalFamily::kSolvander, nullptr, {}, 1, 0, 0, false, kEverything},
        {"simulated Zenk", tCalFamily::kZenk, nullptr, {}, 1, 0, 0, false, kAllButSensor},
        {"simulated Tarvel", tCalFamily::kTarvel, nullptr, {}, 1, 0, 0, false, kAllButSensor},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tCalSubsystemBoard board(c.family, c.options);
        ASSERT_EQ(board.busCode(), 0);
        const std::uint64_t transactionsBefore = board.memoryTransactions();
        tStatus2 status;
        board.build(status, c.row, c.simulated);
        ASSERT_TRUE(board.built());
        const std::string file = subsystemFile(c.family);
        if (c.mapKindLine != 0) expectReport(status, -50150, file.c_str(), c.mapKindLine);
        else if (c.sensorKindLine != 0) expectReport(status, -50150, file.c_str(), c.sensorKindLine);
        else if (c.busReport) EXPECT_EQ(reportOf(status), busWithoutBrdServices);
        else EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(board.members(), c.members);

        if (c.simulated != 0) {
            EXPECT_EQ(board.memoryTransactions(), transactionsBefore) << "a simulated memory makes no SPI traffic";
            nQXVEXOP100::tEEPROM* facade = board.facade();
            ASSERT_NE(facade, nullptr);
            EXPECT_TRUE(facade->isInitialized());
            tStatus2 queries;
            EXPECT_EQ(facade->getLayoutBase(nQXVEXOP100::tEEPROM::kLayoutA, queries), 0xFFFFFFFFu);
            EXPECT_EQ(facade->getLayoutBase(nQXVEXOP100::tEEPROM::kLayoutB, queries), 0xFFFFFFFFu);
            EXPECT_EQ(facade->getLayoutSize(nQXVEXOP100::tEEPROM::kLayoutA, queries), 0u);
            EXPECT_EQ(reportOf(queries), kClean);
        }
        board.destroy();
    }
}

// A missing collaborator is a report, never a crash: a Quenta or Solvander bus that is not there, a
// Zenk or Tarvel driver without its device-info block.
TEST_F(tCalSubsystemTest, AMissingCollaboratorIsReported) {
    {
        SCOPED_TRACE("Quenta without bus");
        tStatus2 status;
        nQXVEXOP100::tQuentaCalSubsystem subsystem(&catalog::quentaRow(), nullptr, 0, status);
        EXPECT_EQ(status.getCode(), -50004);
        // The memory, built first, finds no port to reserve.
        expectReport(status, -50004, "source/qxkavp/kdx3/eeprom/tSST25SeriesFlashEEPROM", 271);
        EXPECT_EQ(subsystem.getContentMap(), nullptr);
        EXPECT_EQ(subsystem.getEEPROM(), nullptr);
    }
    {
        SCOPED_TRACE("simulated Quenta without bus");
        tStatus2 status;
        nQXVEXOP100::tQuentaCalSubsystem subsystem(&catalog::quentaRow(), nullptr, 1, status);
        expectReport(status, -50004, "source/qxkavp/kdx3/eeprom/tQuentaCalSubsystem", 71);
        EXPECT_EQ(subsystem.getEEPROM(), nullptr);
    }
    {
        SCOPED_TRACE("simulated Solvander without bus");
        tStatus2 status;
        nQXVEXOP100::tSolvanderCalSubsystem subsystem(&catalog::solvanderRow(), nullptr, 1, status);
        expectReport(status, -50004, "source/qxkavp/kdx3/eeprom/tSolvanderCalSubsystem", 73);
        EXPECT_EQ(subsystem.getContentMap(), nullptr);
        EXPECT_EQ(subsystem.getEEPROM(), nullptr);
    }
    {
        SCOPED_TRACE("Tarvel without device info");
        tCalSubsystemBoard board(tCalFamily::kTarvel);
        tStatus2 status;
        nQXVEXOP100::tTarvelCalSubsystem subsystem(&catalog::tarvelRow(), board.bus()->getConfigPortHelper(), nullptr,
                                                   nullptr, status);
        expectReport(status, -50004, "source/qxkavp/kdx3/eeprom/tTarvelCalSubsystem", 62);
        EXPECT_EQ(subsystem.getMemory(), nullptr);
        EXPECT_EQ(board.memoryTransactions(), 0u);
    }
}

// Channel 3's DAC calibration word, read as the analog-output subsystem reads it: through the
// family's facade, from the image on the board's memory.
TEST_F(tCalSubsystemTest, ChannelThreesDACWordThroughEachFamilysFacade) {
    for (const tCalFamily family : kFamilies) {
        SCOPED_TRACE(familyName(family));
        tCalSubsystemBoard board(family);
        tStatus2 status;
        board.build(status);
        ASSERT_EQ(reportOf(status), kClean);
        std::uint8_t word[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        board.facade()->readCalibrationItem(nQXVEXOP100::iEEPROMContentMap::kDACWordItem, 2, 3, nullptr, 0, word,
                                            sizeof word, status);
        ASSERT_EQ(reportOf(status), kClean);
        const std::uint32_t value =
            word[0] | word[1] << 8 | word[2] << 16 | static_cast<std::uint32_t>(word[3]) << 24;
        EXPECT_EQ(value, tCalSubsystemBoard::dacWords()[3]);
    }
}

// The sensor reads the board's own FPGA, and the calibration PWM writes the board services of the
// board's own KDX3 (offset 0x20).
TEST_F(tCalSubsystemTest, TheSensorAndThePWMReachTheBoard) {
    struct tCase {
        tCalFamily family;
        std::uint32_t channel;
        std::int32_t temperature;  // from 0x12 0x34 (Solvander: the word 0x1234); -1: no sensor
    };
    const tCase cases[] = {{tCalFamily::kQuenta, 0, 0x1234},
                           {tCalFamily::kMalvora, 1, 0x234},
                           {tCalFamily::kSolvander, 0, 0x234},
                           {tCalFamily::kZenk, 0, -1},
                           {tCalFamily::kTarvel, 0, -1}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(familyName(c.family));
        tCalSubsystemBoard board(c.family);
        board.setTemperature(0x12, 0x34);
        tStatus2 status;
        board.build(status);
        ASSERT_EQ(reportOf(status), kClean);
        if (c.temperature >= 0) {
            std::int32_t value = -1;
            ASSERT_NE(board.sensor(), nullptr);
            EXPECT_TRUE(board.sensor()->read(&value, c.channel, status));
            EXPECT_EQ(value, c.temperature);
        }
        qxbench::startAccessLog();
        board.pwm()->setValue(0xABCD, status);
        const auto log = qxbench::stopAccessLog();
        EXPECT_EQ(reportOf(status), kClean);
        const auto pwm = reinterpret_cast<std::uintptr_t>(board.board().kdx3(0x20));
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [&](const qxbench::tAccess& a) {
                                    return a.kind == qxbench::tAccess::kWrite && a.address == pwm && a.width == 4 &&
                                           a.value == 0xABCD;
                                }),
                  1);
        board.destroy();
    }
}

// Every allocation of each family's construction failed in turn: an out-of-memory report, the
// members built in their order up to the failure, deleting the subsystem leaves exactly what was live
// before, and the next build, with memory to spare, is whole and reads the DAC words.
TEST_F(tCalSubsystemTest, EveryAllocationFailureLeavesNothingOnceDeleted) {
    for (const tCalFamily family : kFamilies) {
        SCOPED_TRACE(familyName(family));
        tCalSubsystemBoard board(family);
        std::uint32_t lastBuilt = 0;
        std::set<std::uint32_t> ownLines;
        tAllocationFaultWalk walk(400);
        for (; walk.next();) {
            SCOPED_TRACE(walk.step());
            const std::int64_t live = qxbench::liveAllocations();
            tStatus2 status;
            board.build(status);
            const bool struck = walk.struck();
            const tCalMembers m = board.members();
            const bool order[] = {m.contentMap, m.facade, m.pwm, m.sensor};
            const auto built =
                static_cast<std::uint32_t>(std::find(std::begin(order), std::end(order), false) - std::begin(order));
            EXPECT_TRUE(std::none_of(std::begin(order) + built, std::end(order), [](bool b) { return b; }))
                << "a member built after one that is missing";
            if (!struck) {
                EXPECT_EQ(reportOf(status), kClean);
                board.destroy();
                break;
            }
            // Memory the module asks the platform allocator for is -50352; the abstraction layer's own
            // pages and locks (the port's window, the helper's mutex) fail with its -52000.
            const tReport report = reportOf(status);
            const bool abstractionLayer = report.code == -52000 && report.file.starts_with("qxadub/");
            EXPECT_TRUE(report.code == -50352 || abstractionLayer) << report;
            if (report.file == subsystemFile(family)) ownLines.insert(report.line);
            EXPECT_GE(built, lastBuilt);
            lastBuilt = built;
            board.destroy();
            status.clear();
            EXPECT_EQ(qxbench::liveAllocations(), live);
            tStatus2 next;
            board.build(next);
            EXPECT_EQ(reportOf(next), kClean) << "the build after the failed one";
            EXPECT_EQ(board.members(), kEverythingOf(family));
            EXPECT_EQ(dacWord(board, 3, next), tCalSubsystemBoard::dacWords()[3] & 0xFFFF);
            board.destroy();
            next.clear();
            EXPECT_EQ(qxbench::liveAllocations(), live);
        }
        EXPECT_GT(walk.failures(), 3u);
        EXPECT_EQ(ownLines, ownMemoryLines(family));
    }
}

// The calibration PWM's allocation failing: the build stops after the content map and the facade,
// with the subsystem's out-of-memory report at the family's own line for that allocation (other
// allocations on the way, of the memory's port for one, report from their own sources).
TEST_F(tCalSubsystemTest, AFailedPWMAllocationIsReportedAtItsFamilysLine) {
    const struct {
        tCalFamily family;
        const char* file;
        std::uint32_t pwmLine;
    } kCases[] = {{tCalFamily::kQuenta, "source/qxkavp/kdx3/eeprom/tQuentaCalSubsystem", 96},
                  {tCalFamily::kMalvora, "source/qxkavp/kdx3/eeprom/tMalvoraCalSubsystem", 96},
                  {tCalFamily::kZenk, "source/qxkavp/kdx3/eeprom/tZenkCalSubsystem", 80},
                  {tCalFamily::kTarvel, "source/qxkavp/kdx3/eeprom/tTarvelCalSubsystem", 89},
                  {tCalFamily::kSolvander, "source/qxkavp/kdx3/eeprom/tSolvanderCalSubsystem", 100}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(familyName(c.family));
        tCalSubsystemBoard board(c.family);
        bool seen = false;
        for (tAllocationFaultWalk walk(400); walk.next() && !seen;) {
            tStatus2 status;
            board.build(status);
            if (!walk.struck()) break;
            const tCalMembers m = board.members();
            const tReport report = reportOf(status);
            if (m.contentMap && m.facade && !m.pwm && report.file == c.file) {
                EXPECT_EQ(report, (tReport{-50352, c.file, c.pwmLine}));
                seen = true;
            }
            board.destroy();
            status.clear();
        }
        EXPECT_TRUE(seen) << "no allocation failure stopped the build at the PWM";
    }
}

// Every allocation of each family's DAC calibration reads (channels 0 to 3, as the analog-output
// subsystems read them through the facade) failed in turn: a read that fails reports it and returns
// 0, nothing stays live, and the next read of the same channel gives the image's word. The reads
// allocate nothing today (each walk ends at its first attempt, which must still read whole); the
// sweep holds any allocation a read comes to make to the same rules.
TEST_F(tCalSubsystemTest, EveryFailedAllocationOfADACReadFailsOnlyThatRead) {
    for (const tCalFamily family : kFamilies) {
        SCOPED_TRACE(familyName(family));
        tCalSubsystemBoard board(family);
        tStatus2 built;
        board.build(built);
        ASSERT_EQ(reportOf(built), kClean);
        for (std::uint32_t channel = 0; channel < 4; ++channel) {
            SCOPED_TRACE(channel);
            const std::uint32_t expected = tCalSubsystemBoard::dacWords()[channel] & 0xFFFF;
            const std::int64_t live = qxbench::liveAllocations();
            for (tAllocationFaultWalk walk(400); walk.next();) {
                SCOPED_TRACE(walk.step());
                tStatus2 status;
                const std::uint32_t word = dacWord(board, channel, status);
                if (!walk.struck()) {
                    EXPECT_EQ(reportOf(status), kClean);
                    EXPECT_EQ(word, expected);
                    break;
                }
                EXPECT_TRUE(status.isFatal());
                EXPECT_EQ(word, 0u);
                status.clear();
                EXPECT_EQ(qxbench::liveAllocations(), live);
                tStatus2 next;
                EXPECT_EQ(dacWord(board, channel, next), expected) << "the read after the failed one";
                EXPECT_EQ(reportOf(next), kClean);
            }
        }
        board.destroy();
    }
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// Every allocation of the Zenk build failed in turn: a failure while the serial EEPROM is being made
// (its object, the image and dirty map of its cache) leaves the subsystem without a memory, since
// that half-made memory is freed at once; a failure after the memory is whole keeps it.
TEST_F(tCalSubsystemTest, AZenkMemoryWhoseConstructionFailedIsNotKept) {
    const std::string file = subsystemFile(tCalFamily::kZenk);
    tCalSubsystemBoard board(tCalFamily::kZenk);
    std::uint32_t cacheFailures = 0;
    for (tAllocationFaultWalk walk(400); walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        board.build(status);
        if (!walk.struck()) break;
        const tReport report = reportOf(status);
        const bool ofTheCache = report.file == "qxquarl/status/stlCheckStatus";
        const bool beforeTheMemory =
            ofTheCache || report == tReport{-50352, file, 36} || report == tReport{-50352, file, 58};
        if (ofTheCache) ++cacheFailures;
        EXPECT_EQ(board.members().memory, !beforeTheMemory) << report;
        board.destroy();
    }
    EXPECT_EQ(cacheFailures, 2u);
}

}  // namespace
}  // namespace qxtest
