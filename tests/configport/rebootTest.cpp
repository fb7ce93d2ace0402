// The bridge reboot against the virtual bridge, reached through the device node as the driver's
// reset reaches it: the whole register sequence, the handshakes over the indirect configuration path,
// the refusal of a bridge that is not ready, the time-outs, the warning of the mapping step, and
// every path unmapping and releasing what it opened.
#include "support/makeFailed.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"
#include "qxkdx3/configPort/tConfigPortHelper.h"
#include "qxkdx3/rebootDREVOK.h"
#include "qxkdx3/tDrevokConfigAccessSelector.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/hw/bridgeReboot.h>
#include <qx/hw/configAccessPath.h>
#include <qx/hw/configPortBlock.h>
#include <qx/hw/configPorts.h>
#include <qx/hw/drevokBridge.h>
#include <qx/hw/tVirtualDevice.h>

#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using tCommand = qxhw::tConfigAccessPath::tCommand;

// Gives each test one virtual device with the bridge models attached to its first BAR, so a test
// sets an answer on a model, calls the reboot through the device node, then checks the status, the
// access log and the models' counters. Cases that need untouched models build a device of their
// own instead.
class tRebootTest : public tLeakCheckedTest {
protected:
    static constexpr std::size_t kBarSize = 0x20000;

    // The final poll of 0x58 is given two unfinished reads before its answer: a plain run reads 0,
    // 0 and then 1 there. A test that wants another ending calls setAnswer again before run().
    tRebootTest()
        : device_({}, {kBarSize}), bar_(device_.bar(0)), bridge_(bar_), block_(bar_), ports_(bar_), path_(bar_),
          reboot_(bar_) {
        reboot_.setAnswer(1, 2);
    }

    // The defaults give a full reboot: first stage 1 goes through routes 2 and 3, 0 goes to route
    // 3 alone. The time-out is in seconds. The argument order differs from rebootDREVOK, which
    // takes the simulated flag first.
    void run(tStatus2& status, std::uint32_t firstStage = 1, std::uint32_t simulated = 0,
             std::uint32_t timeout = 20) {
        nQXKDX3100::rebootDREVOK(simulated, device_.node(), kBarSize, firstStage, status, timeout);
    }
    // Ends the recording as well as fetching it, so each use needs its own startAccessLog() before
    // the call under test. Offsets count from the base of the fixture's BAR; a test with a local
    // device has to convert its log itself.
    tAccessLog takeLog() { return accessesIn(qxbench::stopAccessLog(), bar_.base(), kBarSize); }
    // Looks at the offset alone, whatever the value written; reads do not count. Tests use it to
    // tell how far the sequence came before it stopped.
    static bool wroteAt(const tAccessLog& log, std::uint64_t offset) {
        for (const tRegisterAccess& a : log)
            if (a.kind == qxbench::tAccess::kWrite && a.offset == offset) return true;
        return false;
    }

    // Declared first because everything below is built on its BAR: members are initialised in
    // declaration order and destroyed in reverse, so the models go before the device they refer
    // to.
    qxhw::tVirtualDevice device_;
    qxbench::tRegisterFile& bar_;
    qxhw::tDrevokBridge bridge_;
    qxhw::tConfigPortBlock block_;
    qxhw::tConfigPorts ports_;
    qxhw::tConfigAccessPath path_;
    qxhw::tBridgeReboot reboot_;
};

TEST_F(tRebootTest, ARebootIsOneFixedRegisterSequence) {
    tStatus2 status;
    qxbench::startAccessLog();
    run(status);
    EXPECT_EQ(reportOf(status), kClean);
    // The word written to 0x688 is the register number from bit 24, the route from bit 8 and the
    // operation in the low bits, 1 for a write and 2 for a read: 0x04000302 reads register 4 over
    // route 3. A finished read shows bit 2 as well, 0x04000306, and only then is 0x68C read. Each
    // command stands between a read of 1 from 0x740 and a write of 2 to it.
    const tAccessLog expected{
        // Route 2: register 0 := 1, then read until it shows bit 0 set and bits 7:4 clear.
        R(0x740, 1),
        W(0x68C, 1),
        W(0x688, 0x00000201),
        W(0x740, 2),
        R(0x740, 1),
        W(0x688, 0x00000202),
        R(0x688, 0x00000206),
        R(0x68C, 1),
        W(0x740, 2),
        // Route 3: register 4 := 0x0F021201, then read until bit 0 set and bit 7 clear.
        R(0x740, 1),
        W(0x68C, 0x0F021201),
        W(0x688, 0x04000301),
        W(0x740, 2),
        R(0x740, 1),
        W(0x688, 0x04000302),
        R(0x688, 0x04000306),
        R(0x68C, 0x0F021201),
        W(0x740, 2),
        W(0x100, 0),
        W(0x104, 0),
        W(0x380, 0),
        W(0xC0, 0),
        W(0xC4, 0),
        W(0xC8, 0),
        W(0xCC, 0),
        W(0x58, 0),
        R(0x410, 0x00010001),
        W(0x580, 0x19044408),
        W(0x584, 0x80180808),
        W(0x588, 8),
        W(0x58C, 0x30006),
        W(0x444, 0),
        W(0x510, 0x100),
        W(0x514, 0xFFFFFF14),
        W(0x538, 0x1B),
        W(0x538, 0),
        W(0x590, 0xBEBD1480),
        W(0x594, 0xBEC00101),
        W(0x90, 5),
        R(0x10, 0x02090004),
        W(0x84, 0x19990004),
        W(0xB0, 10),
        W(0x58, 1),
        R(0x58, 0),
        R(0x58, 0),
        R(0x58, 1),
    };
    // The whole log is compared, so an added, missing or reordered access fails the test, even a
    // harmless extra read.
    EXPECT_EQ(takeLog(), expected);
    EXPECT_EQ(reboot_.rebootsStarted(), 1u);
    EXPECT_FALSE(path_.mutexHeld());
}

// The poll ends on bit 0 set with every other bit of its mask clear; a slow mutex grant and a slow
// completion are waited out.
TEST_F(tRebootTest, TheHandshakesPollUntilTheRoutesAnswer) {
    struct tCase {
        const char* name;
        std::uint32_t firstStage;
        // Handed out one per read of that route's register. Once they are used up, or when there
        // are none, a read returns what was last written to the register.
        std::vector<std::uint32_t> route2Answers, route3Answers;
        std::vector<tCommand> commands;
    };
    // Route 2 is judged by bits 0 and 7:4: 0x11 has bit 4 set and is read again, 0x101 passes
    // because bit 8 lies outside the mask. Route 3 is judged by bits 0 and 7: 0x81 is read again,
    // 0x7F passes although bits 6:1 are set. The written 0x0F021201 ends in 0x01 and so passes on
    // its first read.
    const tCase cases[] = {
        {"first stage 0: route 3 alone",
         0,
         {},
         {},
         {{tCommand::kWrite, 3, 4, 0x0F021201}, {tCommand::kRead, 3, 4, 0x0F021201}}},
        {"route 2 answers 0x11, then 0x101",
         1,
         {0x11, 0x101},
         {},
         {{tCommand::kWrite, 2, 0, 1},
          {tCommand::kRead, 2, 0, 0x11},
          {tCommand::kRead, 2, 0, 0x101},
          {tCommand::kWrite, 3, 4, 0x0F021201},
          {tCommand::kRead, 3, 4, 0x0F021201}}},
        {"route 2 answers 0x10, then its register",
         1,
         {0x10},
         {},
         {{tCommand::kWrite, 2, 0, 1},
          {tCommand::kRead, 2, 0, 0x10},
          {tCommand::kRead, 2, 0, 1},
          {tCommand::kWrite, 3, 4, 0x0F021201},
          {tCommand::kRead, 3, 4, 0x0F021201}}},
        {"route 3 answers 0x81, then 0x7F",
         0,
         {},
         {0x81, 0x7F},
         {{tCommand::kWrite, 3, 4, 0x0F021201}, {tCommand::kRead, 3, 4, 0x81}, {tCommand::kRead, 3, 4, 0x7F}}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device per case keeps queued answers, recorded commands and the reboot count from
        // carrying over. run() is tied to the fixture's device, hence the direct call below.
        qxhw::tVirtualDevice device({}, {kBarSize});
        qxhw::tDrevokBridge bridge(device.bar(0));
        qxhw::tConfigPortBlock block(device.bar(0));
        qxhw::tConfigAccessPath path(device.bar(0));
        qxhw::tBridgeReboot reboot(device.bar(0));
        path.setGrantPolls(3);
        path.setCompletionPolls(2);
        path.queueAnswers(2, 0, c.route2Answers);
        path.queueAnswers(3, 4, c.route3Answers);
        tStatus2 status;
        nQXKDX3100::rebootDREVOK(0, device.node(), kBarSize, c.firstStage, status, 20);
        EXPECT_EQ(reportOf(status), kClean);
        // Lists commands, not polls: the delayed grants and completions add no entries, while a
        // rejected answer shows up as a further read.
        EXPECT_EQ(path.commands(), c.commands);
        EXPECT_EQ(reboot.rebootsStarted(), 1u);
    }
}

// The full sequence reads 0x00010001 from 0x410; here bit 0 is clear. That read comes after the
// clearing writes and before the first write to 0x580, so the refusal leaves the former done and
// the latter undone.
TEST_F(tRebootTest, ABridgeThatIsNotReadyIsLeftHalfResetAndReleased) {
    bar_.poke32(0x410, 0x00010000);
    tStatus2 status;
    qxbench::startAccessLog();
    run(status);
    EXPECT_EQ(reportOf(status), (tReport{-50150, "qxkdx3/rebootDREVOK", 375}));
    const tAccessLog log = takeLog();
    ASSERT_FALSE(log.empty());
    // Nothing may follow the refusing read: neither the values for 0x580 to 0x58C nor the write of
    // 1 to 0x58 that starts the reboot.
    EXPECT_EQ(log.back(), R(0x410, 0x00010000));
    EXPECT_TRUE(wroteAt(log, 0xCC));
    EXPECT_TRUE(wroteAt(log, 0x58));
    // The write of 0 to 0x58 seen above does not count as a start.
    EXPECT_EQ(reboot_.rebootsStarted(), 0u);
    // The mapping record and the handle are gone: the leak check of the fixture holds, and the node
    // can be taken out of the tree without an open handle.
}

// All steps succeed up to the start of the reboot, and only the closing poll of 0x58 goes
// unanswered, so one reboot is counted although the call fails.
TEST_F(tRebootTest, ABridgeThatNeverAnswersTimesOutAfterTheCallersTimeOut) {
    qxbench::setWasteStep(1000000);
    reboot_.setAnswer(1, qxhw::tBridgeReboot::kForever);
    tStatus2 status;
    const std::uint64_t start = qxbench::clockNanoseconds();
    run(status, 1, 0, 3);
    EXPECT_EQ(reportOf(status), kPollingTimeout);
    // A time-out of 3 must last at least 3,000,000,000 ns. The upper bound of 4 seconds shows that
    // the caller's value is used and not the 20 the other tests pass.
    EXPECT_GE(qxbench::clockNanoseconds() - start, 3000000000u);
    EXPECT_LT(qxbench::clockNanoseconds() - start, 4000000000u);
    EXPECT_EQ(reboot_.rebootsStarted(), 1u);
}

// A failed handshake ends the reboot before any register is cleared; the mutex is given back after
// every command issued.
TEST_F(tRebootTest, AHandshakeThatDoesNotCompleteEndsTheReboot) {
    qxbench::setWasteStep(1000000);
    struct tCase {
        const char* name;
        std::uint32_t grantPolls, completionPolls;
        std::vector<std::uint32_t> route3Answers;
    };
    // The 5000 queued answers must outlast the polling: with the queue empty the read would return
    // the written 0x0F021201, which passes, and the case would no longer time out.
    const tCase cases[] = {
        {"the mutex is never granted", qxhw::tConfigAccessPath::kForever, 0, {}},
        {"a read never completes", 0, qxhw::tConfigAccessPath::kForever, {}},
        {"route 3 never answers as asked", 0, 0, std::vector<std::uint32_t>(5000, 0x81)},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        qxhw::tVirtualDevice device({}, {kBarSize});
        qxhw::tDrevokBridge bridge(device.bar(0));
        qxhw::tConfigPortBlock block(device.bar(0));
        qxhw::tConfigAccessPath path(device.bar(0));
        qxhw::tBridgeReboot reboot(device.bar(0));
        path.setGrantPolls(c.grantPolls);
        path.setCompletionPolls(c.completionPolls);
        path.queueAnswers(3, 4, c.route3Answers);
        tStatus2 status;
        qxbench::startAccessLog();
        nQXKDX3100::rebootDREVOK(0, device.node(), kBarSize, 0, status, 20);
        const tAccessLog log = accessesIn(qxbench::stopAccessLog(), device.bar(0).base(), kBarSize);
        EXPECT_EQ(reportOf(status), kPollingTimeout);
        // 0x100 is the first register cleared after the handshakes, so no write there means that
        // the clearing never began.
        EXPECT_FALSE(wroteAt(log, 0x100));
        EXPECT_FALSE(path.mutexHeld());
        EXPECT_EQ(reboot.rebootsStarted(), 0u);
    }
}

// One log spans both calls. The simulated run must also keep the caller's warning +50202, and the
// second run the caller's error.
TEST_F(tRebootTest, ASimulatedDeviceOrAnIncomingErrorRebootsNothing) {
    qxbench::startAccessLog();
    tStatus2 status;
    status.setCode(+50202, "test", "test", 1);
    run(status, 1, 1);
    EXPECT_EQ(status.getCode(), +50202);
    tStatus2 failed;
    makeFailed(failed);
    run(failed);
    EXPECT_EQ(failed.getCode(), kIncomingError);
    EXPECT_EQ(takeLog(), tAccessLog{});
    // Each of the two statuses still in scope holds one allocation, so the count has to be taken
    // before either is cleared.
    EXPECT_EQ(qxbench::liveAllocations(), live_ + 2);  // the two descriptions
}

// Without a device node there is nothing to reboot: that is an error, not a reboot done.
TEST_F(tRebootTest, NoDeviceNodeIsAnError) {
    tStatus2 status;
    qxbench::startAccessLog();
    nQXKDX3100::rebootDREVOK(0, nullptr, kBarSize, 1, status, 20);
    EXPECT_EQ(reportOf(status), (tReport{-50004, "qxkdx3/rebootDREVOK", 318}));
    EXPECT_EQ(takeLog(), tAccessLog{});
    EXPECT_EQ(reboot_.rebootsStarted(), 0u);
}

// +50152 is cleared when the mapping step gave it and the bridge is not in state 2; a warning the
// caller brought along survives.
TEST_F(tRebootTest, AWarningOfTheMappingIsClearedUnlessTheBridgeIsInState2) {
    // The same code +50152 comes either from the mapping step or from the caller's status; only
    // its origin and the bridge's state decide whether it is still there afterwards.
    struct tCase {
        const char* name;
        bool fromMapping;
        std::uint32_t state;
        std::int32_t code;
    };
    const tCase cases[] = {
        {"mapping warning, state 0", true, 0, 0},
        {"mapping warning, state 1", true, 1, 0},
        {"mapping warning, state 2", true, 2, +50152},
        {"caller's warning, state 0", false, 0, +50152},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        reboot_.setState(c.state);
        qxbench::setMapStatus(device_.node(), c.fromMapping ? +50152 : 0);
        // The cases share the fixture's device and its count keeps growing, so each compares with
        // the count before its own run. One more is expected every time: the warning does not stop
        // the reboot.
        const std::uint32_t reboots = reboot_.rebootsStarted();
        tStatus2 status;
        if (!c.fromMapping) status.setCode(+50152, "test", "test", 1);
        run(status);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(reboot_.rebootsStarted(), reboots + 1);
        qxbench::setMapStatus(device_.node(), 0);
    }
}

// Three failures in turn on one device: a refused mapping, a size beyond the BAR, and a refused
// unmapping. The status is cleared in between because an incoming error would make the next call
// do nothing.
TEST_F(tRebootTest, ARefusedMappingIsReportedWithoutALocation) {
    qxbench::setMapStatus(device_.node(), -52008);
    tStatus2 status;
    qxbench::startAccessLog();
    run(status);
    EXPECT_EQ(reportOf(status), (tReport{-52008, "", 0}));
    EXPECT_EQ(takeLog(), tAccessLog{});
    qxbench::setMapStatus(device_.node(), 0);
    status.clear();
    nQXKDX3100::rebootDREVOK(0, device_.node(), kBarSize * 2, 1, status, 20);  // more than the BAR holds
    EXPECT_EQ(reportOf(status), (tReport{-50150, "", 0}));
    status.clear();
    qxbench::setUnmapStatus(device_.node(), -52008);
    run(status);
    EXPECT_EQ(reportOf(status), (tReport{-52008, "", 0}));
    // The one reboot belongs to the last call: unmapping comes after the work, so its error is
    // reported for a reboot that was carried out. The two failed mappings started none.
    EXPECT_EQ(reboot_.rebootsStarted(), 1u);
    qxbench::setUnmapStatus(device_.node(), 0);
}

TEST_F(tRebootTest, EveryFailedAllocationEndsTheRebootAndLeaksNothing) {
    std::vector<std::int32_t> seen;
    // Each turn fails a later allocation than the one before. The first turn in which no failure
    // strikes is a complete reboot and ends the walk.
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        qxbench::startAccessLog();
        run(status);
        const tAccessLog log = takeLog();
        if (!walk.struck()) {
            EXPECT_EQ(status.getCode(), 0);
            break;
        }
        seen.push_back(status.getCode());
        // Both allocations come before the first register access, so a failure leaves the bridge
        // untouched.
        EXPECT_EQ(log, tAccessLog{});
        EXPECT_EQ(reboot_.rebootsStarted(), 0u);
        // The status holds an allocation for its description, which would otherwise be counted as
        // a leak.
        status.clear();
        EXPECT_EQ(qxbench::liveAllocations(), live_);
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{-50352, -50352}));
}

// A reboot under a live board clears the port windows; the FPGA accessor of port 1 still unmaps its
// window and releases its port, and the pages it had are free again.
TEST_F(tRebootTest, TheFpgaAccessorGivesBackItsPortAfterARebootClearedTheWindows) {
    nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow window{bar_.base(), kBarSize};
    tStatus2 status;
    nQXKDX3100::tConfigPortHelper helper(reinterpret_cast<std::uintptr_t>(bar_.base()), &window, 0x5000, kBarSize,
                                         status);
    auto accessor = std::make_unique<nQXVEXORLP100::tQuentaFPGARegisterAccessor>(&helper, 0, &status);
    ASSERT_EQ(reportOf(status), kClean);
    // 0xC4 is the window register of port 1, 0xC0 + 4 * 1. It holds the window's address 0x11000
    // with 0x88 in the low bits.
    ASSERT_EQ(bar_.peek32(0xC4), 0x11088u);
    run(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(bar_.peek32(0xC4), 0u);

    // The reboot cleared the register behind the helper's back, while the helper still has the
    // port and its pages on record. Only the accessor's destruction gives them back.
    accessor.reset();
    // Reserving port 1 again shows that the port was released; mapping at the same address 0x11000
    // shows that its pages were.
    ASSERT_NE(helper.reserveSPIPort(1, 0, status), nullptr);
    EXPECT_NE(helper.mapPortMemory(1, 100, status, 0x11000), nullptr);
    EXPECT_EQ(bar_.peek32(0xC4), 0x11088u);
    helper.unmapPortMemory(1, status);
    helper.releasePort(1, status);
    EXPECT_EQ(reportOf(status), kClean);
}

TEST(tDrevokConfigAccessSelector, TheRouteFieldsSitThreeBitsApartFromBit8) {
    EXPECT_EQ(nQXKDX3100::kRoute2Selector.routeBits(), 0x200u);
    EXPECT_EQ(nQXKDX3100::kRoute3Selector.routeBits(), 0x300u);
    // Five different values, so that swapped or overlapping fields would change the sum: 0x100 +
    // 0x1000 + 0xC000 + 0x80000 + 0x500000 = 0x58D100. With only the first field set, route 2
    // gives the 0x200 found in the command word 0x201.
    const nQXKDX3100::tDrevokConfigAccessSelector all{{1, 2, 3, 4, 5}};
    EXPECT_EQ(all.routeBits(), (1u << 8) | (2u << 11) | (3u << 14) | (4u << 17) | (5u << 20));
}

}  // namespace
}  // namespace qxtest
