// The analog-output subsystem of the Quenta, Malvora, Zenk and Solvander boards on a bound virtual
// KDX3 board, its calibration words read through the facade over a test content map and memory: what
// it builds and hands out, the calibration word of each DAC, the reference ground put through DAC 0,
// a calibration read failing at DAC k, the empty subsystem, and every allocation of its build failed
// in turn.
#include "support/builtPrefix.h"
#include "support/catalogRecords.h"
#include "support/makeFailed.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tKDX3BusTest.h"
#include "support/tFakeContentMap.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRecordingEEPROM.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/ao/tKDX3AOSubsystem.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_DACPrimitive.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_FIFOPrimitive.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_HWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive.h"

#include <qx/hw/tVirtualKDX3Board.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3AO_DACPrimitive;
using nQXVEXOP100::tKDX3AOSubsystem;

const char* const kFile = "source/qxkavp/kdx3/ao/tKDX3AOSubsystem";
constexpr std::uint64_t kAOBlock = 0x400, kAOWindow = 0xAC;
constexpr std::uint32_t kCalibration = 0x69;

struct tSubsystemDeleter {
    void operator()(tKDX3AOSubsystem* subsystem) const { delete subsystem; }
};
using tOwnedSubsystem = std::unique_ptr<tKDX3AOSubsystem, tSubsystemDeleter>;

// The members in build order, DACs after the container.
std::vector<const void*> members(tKDX3AOSubsystem& s) {
    std::vector<const void*> built{s.getTranslator(), s.getFIFO(), s.getTimingController(), s.getHWTSPController(),
                                   s.getDACs()};
    if (s.getDACs() != nullptr) {
        tStatus2 status;
        for (std::uint32_t i = 0; i < s.getDACs()->getCount(); ++i) built.push_back(s.getDACs()->getDAC(i, status));
    }
    return built;
}

// A catalog row with the given AO record.
struct tRow {
    explicit tRow(const nQXVEXORLP100::tAOCaps* ao) { row.analogOutput = ao; }
    nQXVEXORLP100::tDeviceCaps row = catalog::quentaRow();
};

class tKDX3AOSubsystemTest : public tWiredKDX3BusTest {
protected:
    static constexpr std::uint32_t kWordBase = 0x10;

    tKDX3AOSubsystemTest() {
        // DAC i: its 4-byte item at 0x10 + 4i holds 0xFFFF0000 | (0x100 * i - 3): a negative low word
        // above a high word the DAC must not see.
        for (std::uint32_t i = 0; i < 8; ++i) {
            map_.calibrationItems[{10, 2, i, 0}] = {kWordBase + 4 * i, 4};
            const std::uint32_t word = 0xFFFF0000u | static_cast<std::uint16_t>(0x100 * i - 3);
            for (std::uint32_t b = 0; b < 4; ++b)
                memory_.bytes()[kWordBase + 4 * i + b] = std::uint8_t(word >> (8 * b));
        }
    }
    void TearDown() override {
        releaseWiredBoard();
        status_.clear();
        tWiredKDX3BusTest::TearDown();
    }

    tOwnedSubsystem build(tStatus2& status, const nQXVEXORLP100::tDeviceCaps* row = &catalog::quentaRow(),
                          nQXVEXOP100::tEEPROM* eeprom = nullptr) {
        return tOwnedSubsystem(new (status) tKDX3AOSubsystem(row, bus_, &wired_.ao(),
                                                             eeprom != nullptr ? eeprom : &eeprom_, &pll_, status));
    }
    tAccessLog aoWrites(const std::vector<qxbench::tAccess>& log) {
        tAccessLog writes;
        for (const tRegisterAccess& a : accessesIn(log, board_.kdx3(kAOBlock), kAOWindow))
            if (a.kind == qxbench::tAccess::kWrite) writes.push_back(a);
        return writes;
    }
    nQXKDX3100::tAO& ao() {
        tStatus2 status;
        return *bus_->getAO(0, status);
    }

    nQXKDX3R100::tPLLPrimitive pll_;
    tFakeContentMap map_;
    tRecordingEEPROM memory_{std::vector<std::uint8_t>(64, 0)};
    tStatus2 status_;
    nQXVEXOP100::tEEPROM eeprom_{&map_, &memory_, status_};
};

// Every primitive built over AO block 0: the translator over the block's helper, the FIFO and the
// single-point controller paired with the timing controller, whose notifier the subsystem hands out;
// one DAC per channel of the row, coupled as the row says, each outputting its calibration word (the
// item's low 16 bits, sign-extended) after its bank byte; last the reference ground goes to 0.
TEST_F(tKDX3AOSubsystemTest, BuildsEveryPrimitiveAndOutputsEachCalibrationWord) {
    struct tCase {
        const char* name;
        const nQXVEXORLP100::tDeviceCaps* row;
        std::uint32_t dacs;
        std::uint32_t coupling;
    };
    const tCase cases[] = {{"Quenta: 4 coupled DACs", &catalog::quentaRow(), 4, 1},
                           {"Zenk: 2 DACs", &catalog::row("ZK-3101"), 2, 0}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        ao().reset(nullptr);  // the bank bytes the previous case programmed are written again
        ao().AO_Calibration_Register.setRegister(1, nullptr);
        tStatus2 status;
        qxbench::startAccessLog();
        auto subsystem = build(status, c.row);
        const tAccessLog writes = aoWrites(qxbench::stopAccessLog());
        ASSERT_EQ(reportOf(status), kClean);
        EXPECT_EQ(builtPrefix(members(*subsystem)), 5u + c.dacs);
        EXPECT_EQ(subsystem->getDACs()->getCount(), c.dacs);
        EXPECT_EQ(subsystem->getTranslator()->getHelper(), bus_->getAOHelper(0, status));
        EXPECT_EQ(subsystem->getHardwareEventNotifier(),
                  subsystem->getTimingController()->getHardwareEventNotifier());
        EXPECT_NE(subsystem->getHardwareEventNotifier(), nullptr);

        tAccessLog expected;
        for (std::uint32_t i = 0; i < c.dacs; ++i) {
            auto* dac = static_cast<tKDX3AO_DACPrimitive*>(subsystem->getDAC(i, status));
            EXPECT_EQ(dac->getChannel(), i);
            EXPECT_EQ(dac->getAICoupling(), c.coupling);
            expected.push_back(wr(0x4C + i, 1, 0x80));
            expected.push_back(wr(4 * i, 4, static_cast<std::uint32_t>(std::int32_t{std::int16_t(0x100 * i - 3)})));
        }
        expected.push_back(wr(kCalibration, 1, 0));
        const tAccessLog tail(writes.end() - static_cast<std::ptrdiff_t>(expected.size()), writes.end());
        EXPECT_EQ(tail, expected);
        EXPECT_EQ(map_.lastRange->low.mantissa, -10);
        EXPECT_EQ(map_.lastRange->high.mantissa, 10);
        subsystem.reset();
        EXPECT_EQ(pll_.observerCount(), 0u);
    }
}

// A calibration read failing at DAC k (its item missing, or of another size): DACs 0 to k-1 stay, DAC
// k is never made, the reference ground is not touched, and deleting the subsystem frees everything.
TEST_F(tKDX3AOSubsystemTest, ACalibrationReadFailingAtDACkStopsBeforeIt) {
    for (std::uint32_t k = 0; k < 4; ++k) {
        for (bool missing : {true, false}) {
            SCOPED_TRACE(testing::Message() << "DAC " << k << (missing ? ", item missing" : ", size 2"));
            const auto saved = map_.calibrationItems;
            if (missing) map_.calibrationItems.erase({10, 2, k, 0});
            else map_.calibrationItems[{10, 2, k, 0}].size = 2;
            ao().AO_Calibration_Register.setRegister(1, nullptr);
            tStatus2 status;
            qxbench::startAccessLog();
            auto subsystem = build(status);
            const tAccessLog writes = aoWrites(qxbench::stopAccessLog());
            if (missing) EXPECT_EQ(status.getCode(), -50003);
            else expectReport(status, -50005, "source/qxkavp/eeprom/tEEPROM", status.description->getLineNumber());
            EXPECT_EQ(builtPrefix(members(*subsystem)), 5u + k);
            for (const tRegisterAccess& w : writes) EXPECT_NE(w.offset, kCalibration);
            subsystem.reset();
            map_.calibrationItems = saved;
        }
    }
}

// Without a facade every DAC outputs 0.
TEST_F(tKDX3AOSubsystemTest, WithoutAFacadeEveryWordIsZero) {
    tStatus2 status;
    qxbench::startAccessLog();
    auto subsystem = tOwnedSubsystem(
        new (status) tKDX3AOSubsystem(&catalog::zenkRow(), bus_, &wired_.ao(), nullptr, &pll_, status));
    const tAccessLog writes = aoWrites(qxbench::stopAccessLog());
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(builtPrefix(members(*subsystem)), 7u);
    for (std::uint32_t i = 0; i < 2; ++i)
        EXPECT_NE(std::find(writes.begin(), writes.end(), wr(4 * i, 4, 0)), writes.end()) << i;
}

// The getters: a DAC index at the count is refused; a row without analog output gives an empty
// subsystem whose getters give null; an incoming error builds nothing; a missing row or bus is a
// missing object.
TEST_F(tKDX3AOSubsystemTest, GettersAndTheEmptySubsystem) {
    {
        tStatus2 status;
        auto subsystem = build(status, &catalog::zenkRow());
        EXPECT_EQ(subsystem->getDAC(2, status), nullptr);
        expectReport(status, -50150, "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive", 91);
        tStatus2 failed;
        makeFailed(failed);
        EXPECT_EQ(subsystem->getDAC(0, failed), nullptr);
    }
    {
        const tRow row(nullptr);
        tStatus2 status;
        auto subsystem = build(status, &row.row);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(builtPrefix(members(*subsystem)), 0u);
        EXPECT_EQ(subsystem->getHardwareEventNotifier(), nullptr);
        EXPECT_EQ(subsystem->getDAC(0, status), nullptr);
        expectReport(status, -50150, kFile, 91);
    }
    {
        tStatus2 status;
        makeFailed(status);
        tKDX3AOSubsystem subsystem(&catalog::quentaRow(), bus_, &wired_.ao(), &eeprom_, &pll_, status);
        EXPECT_EQ(status.getCode(), kIncomingError);
        EXPECT_EQ(builtPrefix(members(subsystem)), 0u);
    }
    for (bool withRow : {false, true}) {
        SCOPED_TRACE(withRow);
        tStatus2 status;
        tKDX3AOSubsystem subsystem(withRow ? &catalog::quentaRow() : nullptr, withRow ? nullptr : bus_, &wired_.ao(),
                                   &eeprom_, &pll_, status);
        expectReport(status, -50004, kFile, 52);
        EXPECT_EQ(builtPrefix(members(subsystem)), 0u);
    }
}

// Each allocation of the build failed in turn: the members built before the failure stay, the
// failing one and every later one are null, and deleting the subsystem leaves nothing live. A failure
// of the subsystem's own allocations is reported at its line: its memory at 40, a primitive's or the
// DAC container's at 61.
TEST_F(tKDX3AOSubsystemTest, EveryAllocationFailureKeepsWhatWasBuiltBefore) {
    std::vector<std::size_t> prefixes;
    std::vector<std::uint32_t> lines;
    for (tAllocationFaultWalk walk(200); walk.next();) {
        SCOPED_TRACE(walk.step());
        const std::int64_t live = qxbench::liveAllocations();
        {
            tStatus2 status;
            auto subsystem = build(status);
            if (!walk.struck()) {
                EXPECT_EQ(reportOf(status), kClean);
                break;
            }
            EXPECT_TRUE(status.isFatal());
            const tReport report = reportOf(status);
            if (report.file == kFile) {
                EXPECT_EQ(report, (tReport{-50352, kFile, subsystem != nullptr ? 61u : 40u}));
                lines.push_back(report.line);
            }
            prefixes.push_back(subsystem != nullptr ? builtPrefix(members(*subsystem)) : 0);
        }
        EXPECT_EQ(pll_.observerCount(), 0u);
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    // Every build step failed at least once: the subsystem, each primitive, the container, each DAC.
    for (std::size_t step = 0; step < 9; ++step)
        EXPECT_NE(std::find(prefixes.begin(), prefixes.end(), step), prefixes.end()) << "step " << step;
    for (const std::uint32_t line : {40u, 61u})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "line " << line;
}

// Each DAC's calibration item is asked for over -10 to 10 in unit 1: the whole interval, exponents and
// units included, since the map matches the range bit for bit.
TEST_F(tKDX3AOSubsystemTest, TheCalibrationItemIsAskedForOverMinusTenToTenInUnitOne) {
    tStatus2 status;
    auto subsystem = build(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_NE(map_.lastRange, nullptr);
    const nQXVEXORLP100::tPhysicalValue& low = map_.lastRange->low;
    const nQXVEXORLP100::tPhysicalValue& high = map_.lastRange->high;
    EXPECT_EQ((std::vector<int>{low.mantissa, low.exponent, low.unit}), (std::vector<int>{-10, 0, 1}));
    EXPECT_EQ((std::vector<int>{high.mantissa, high.exponent, high.unit}), (std::vector<int>{10, 0, 1}));
}

}  // namespace
}  // namespace qxtest
