// The output FIFO transfer: the write loop over a FIFO that can stay full, finite totals, time-outs
// and cancel, the supervisor's reserve and unreserve under allocation failures, and what its linker
// refuses. Report lines are stated as numbers: a report's line is part of what it says.
#include "source/qxkavr/output/tOutputFIFOTransferPrimitive.h"
#include "source/qxkavr/output/tOutputFIFOTransferSupervisor.h"
#include "source/qxkavr/settings/tAOImmedTransferSettings.h"

#include "qxquarl/status/statusCodes.h"

#include "support/fakeOutputFIFO.h"
#include "support/fakeOutputTimingController.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tFrameworkSide.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <gtest/gtest.h>
#include <qx/bench/clock.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tOutputFIFOTransferPrimitive;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr const char* kFile = "qxkavr/output/tOutputFIFOTransferPrimitive";

// A FIFO that turns full for ever after a number of chunk writes.
class tFillingFIFO : public tFakeOutputFIFO {
public:
    std::uint32_t write(const void* data, std::uint32_t byteCount, tStatus2& status) override {
        const std::uint32_t done = tFakeOutputFIFO::write(data, byteCount, status);
        if (++writes == fullAfter) full.store(true);
        if (writes == slowAt) qxbench::advanceClock(slowBy);
        return done;
    }
    std::uint32_t fullAfter = 0xFFFFFFFF;
    // The chunk write whose return the hand clock waits for by slowBy nanoseconds.
    std::uint32_t slowAt = 0xFFFFFFFF;
    std::uint64_t slowBy = 0;
    std::uint32_t writes = 0;
};

class tOutputFIFOTransfer : public tLeakCheckedTest {
protected:
    // Updates of 4 bytes written as two 2-byte chunks.
    void configure(std::uint32_t finite, std::uint64_t total, std::uint32_t updateBytes = 4,
                   std::uint32_t chunk = 2) {
        nQXVEXOR100::tOutputFIFOTransferConfig config;
        config.writeSize = chunk;
        config.sampleSize = updateBytes;
        config.finite = finite;
        config.sampleCount = total;
        tStatus2 status;
        transfer_.setSettings(config, status);
        controller_.fifo = &fifo_;
        transfer_.setTimingController(&controller_, status);
        transfer_.commit(status);
        transfer_.start(status);
        ASSERT_EQ(status.getCode(), 0);
    }
    std::uint32_t write(std::uint32_t n, tStatus2& status, std::uint32_t timeout = 5) {
        return transfer_.write(n, timeout, data_.data(), nullptr, status);
    }

    std::vector<std::uint16_t> data_{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    tFillingFIFO fifo_;
    tFakeOutputTimingController controller_;
    tOutputFIFOTransferPrimitive transfer_;
};

TEST_F(tOutputFIFOTransfer, AFiniteTransferStopsAtItsTotalThenRefusesUntilStart) {
    configure(1, 3);
    tStatus2 status;
    EXPECT_EQ(write(5, status), 3u);
    expectReport(status, 0, "", 0);
    EXPECT_EQ(fifo_.written, (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(write(5, status), 0u);
    expectReport(status, nCode::kWriteAfterTransferFinished, kFile, 167);
    tStatus2 again;
    transfer_.start(again);
    EXPECT_EQ(write(1, again), 1u);
    EXPECT_EQ(again.getCode(), 0);
}

// Entered with an error, settings, timing controller, start, cancel and commit change nothing: the
// finished transfer stays finished, a cancel stays, an uncancelled transfer stays uncancelled.
TEST_F(tOutputFIFOTransfer, TheLifeCycleEnteredWithAnErrorChangesNothing) {
    configure(1, 2);
    tStatus2 status;
    EXPECT_EQ(write(2, status), 2u);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 9);
    nQXVEXOR100::tOutputFIFOTransferConfig other;
    other.sampleSize = 8;
    transfer_.setSettings(other, failed);
    transfer_.setTimingController(nullptr, failed);
    transfer_.start(failed);
    transfer_.cancel(failed);
    EXPECT_EQ(transfer_.getConfig().sampleSize, 4u);
    EXPECT_EQ(transfer_.getFIFO(), &fifo_);
    EXPECT_FALSE(transfer_.isCancelled());
    EXPECT_EQ(write(1, status), 0u);
    expectReport(status, nCode::kWriteAfterTransferFinished, kFile, 167);
    tStatus2 clean;
    transfer_.cancel(clean);
    transfer_.commit(failed);
    EXPECT_TRUE(transfer_.isCancelled());
    expectReport(failed, -7, "test", 9);
}

// A write of no update, or under an incoming error, counts none and writes nothing.
TEST_F(tOutputFIFOTransfer, NoUpdateOrAnIncomingErrorWritesNothing) {
    configure(0, 0);
    tStatus2 status;
    EXPECT_EQ(write(0, status), 0u);
    EXPECT_EQ(status.getCode(), 0);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 9);
    EXPECT_EQ(write(5, failed), 0u);
    expectReport(failed, -7, "test", 9);
    EXPECT_TRUE(fifo_.written.empty());
}

// A FIFO full for ever inside an update: that update counts (its first chunk is in the FIFO) and the
// cut is reported also when it was the last one asked for.
TEST_F(tOutputFIFOTransfer, AnUpdateCutByTheTimeOutCountsAndReports) {
    struct tCase {
        std::uint32_t fullAfterChunks;
        std::uint32_t n;
        std::uint32_t counted;
    };
    for (const tCase& c : {tCase{5, 5, 3}, tCase{1, 5, 1}, tCase{9, 5, 5}}) {
        SCOPED_TRACE(c.fullAfterChunks);
        fifo_.full.store(false);
        fifo_.writes = 0;
        fifo_.fullAfter = c.fullAfterChunks;
        configure(0, 0);
        tStatus2 status;
        EXPECT_EQ(write(c.n, status), c.counted);
        expectReport(status, nCode::kWaitTimedOut, kFile, 208);
    }
}

TEST_F(tOutputFIFOTransfer, CancelEndsTheWriteAndEveryWriteUntilTheNextCommit) {
    configure(0, 0);
    fifo_.fullAfter = 3;  // full inside the second update
    tStatus2 status;
    std::thread writer([&] { EXPECT_EQ(write(5, status, 0xFFFFFFFF), 2u); });
    while (!fifo_.full.load()) std::this_thread::yield();
    tStatus2 cancel;
    transfer_.cancel(cancel);
    writer.join();
    expectReport(status, nCode::kReadCancelled, kFile, 204);
    fifo_.full.store(false);
    tStatus2 after;
    EXPECT_EQ(write(1, after), 0u);
    expectReport(after, nCode::kReadCancelled, kFile, 204);
    tStatus2 committed;
    transfer_.commit(committed);
    EXPECT_EQ(write(1, committed), 1u);
    EXPECT_EQ(committed.getCode(), 0);
}

TEST_F(tOutputFIFOTransfer, CommitRefusesSizesTheLoopCannotMove) {
    for (auto sizes : {std::pair{0u, 2u}, std::pair{4u, 0u}, std::pair{6u, 4u}}) {
        nQXVEXOR100::tOutputFIFOTransferConfig config;
        config.sampleSize = sizes.first;
        config.writeSize = sizes.second;
        tStatus2 status;
        transfer_.setSettings(config, status);
        transfer_.commit(status);
        expectReport(status, nCode::kOutOfRange, kFile, 60);
    }
}

// Arm, stop and disarm are not the primitive's: each refuses at its own line and keeps an incoming
// error; uncommit does nothing.
TEST_F(tOutputFIFOTransfer, ArmStopAndDisarmAreRefusedAtTheirLines) {
    configure(0, 0);
    struct tCase {
        const char* name;
        void (tOutputFIFOTransferPrimitive::*operation)(tStatus2&);
        std::uint32_t line;
    };
    for (const tCase& c : {tCase{"arm", &tOutputFIFOTransferPrimitive::arm, 81},
                           tCase{"stop", &tOutputFIFOTransferPrimitive::stop, 101},
                           tCase{"disarm", &tOutputFIFOTransferPrimitive::disarm, 109}}) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        (transfer_.*c.operation)(status);
        expectReport(status, nCode::kActionNotSupported, kFile, c.line);
        tStatus2 failed;
        failed.setCode(-7, "qxvexork", "test", 9);
        (transfer_.*c.operation)(failed);
        expectReport(failed, -7, "test", 9);
    }
    tStatus2 uncommitted;
    transfer_.uncommit(uncommitted);
    EXPECT_EQ(reportOf(uncommitted), kClean);
    EXPECT_TRUE(fifo_.calls.empty());
}

TEST_F(tOutputFIFOTransfer, AWriteWithoutAFIFOMovesNothing) {
    tStatus2 status;
    EXPECT_EQ(write(2, status), 0u);
    expectReport(status, nCode::kMissingObject, kFile, 160);
    EXPECT_TRUE(fifo_.calls.empty());
}

// A primitive starts out not cancelled: a write before its first commit moves every update.
TEST_F(tOutputFIFOTransfer, AFreshPrimitiveWritesBeforeItsFirstCommit) {
    EXPECT_FALSE(transfer_.isCancelled());
    nQXVEXOR100::tOutputFIFOTransferConfig config;
    config.writeSize = 2;
    config.sampleSize = 4;
    tStatus2 status;
    transfer_.setSettings(config, status);
    controller_.fifo = &fifo_;
    transfer_.setTimingController(&controller_, status);
    EXPECT_EQ(write(2, status), 2u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(fifo_.written, (std::vector<std::uint16_t>{1, 2, 3, 4}));
}

// A FIFO write that fails ends the write at once: the FIFO's report stays, no later chunk goes out,
// and the update it cut is counted as a time-out's would be.
TEST_F(tOutputFIFOTransfer, AFailingFIFOWriteEndsTheWriteWithTheFIFOsReport) {
    configure(0, 0);
    fifo_.failOn("write", -7300);
    tStatus2 status;
    EXPECT_EQ(write(3, status), 1u);
    expectReport(status, -7300, "support/fakeOutputFIFO", 1);
    EXPECT_TRUE(fifo_.written.empty());
    const auto calls = fifo_.recorded();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "write"), 1);
}

// Settings given to a reserved supervisor reach its primitive at once.
TEST_F(tOutputFIFOTransfer, SettingsGivenWhileReservedReachThePrimitive) {
    nQXVEXOR100::tOutputFIFOTransferSettings settings;
    settings.config.sampleSize = 4;
    settings.config.writeSize = 2;
    nQXVEXOR100::tOutputFIFOTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings, nullptr, status);
    supervisor.reserve(status);
    ASSERT_EQ(status.getCode(), 0);
    settings.config.sampleSize = 8;
    settings.config.writeSize = 4;
    supervisor.setSettings(&settings, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(supervisor.getPrimitive()->getConfig().sampleSize, 8u);
    EXPECT_EQ(supervisor.getPrimitive()->getConfig().writeSize, 4u);
    supervisor.unreserve(status);
    EXPECT_EQ(status.getCode(), 0);
}

// Reserve under every allocation failure in turn: no primitive is left, nothing leaks; unreserve
// always gives the primitive back.
TEST_F(tOutputFIFOTransfer, ReserveAndUnreserveUnderAllocationFailures) {
    nQXVEXOR100::tOutputFIFOTransferSettings settings;
    settings.config.sampleSize = 4;
    settings.config.writeSize = 2;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        nQXVEXOR100::tOutputFIFOTransferSupervisor supervisor;
        tStatus2 status;
        supervisor.initialize(&settings, nullptr, status);
        supervisor.reserve(status);
        const bool struck = walk.struck();
        if (struck) {
            EXPECT_EQ(status.getCode(), nCode::kOutOfMemory);
            EXPECT_EQ(supervisor.getPrimitive(), nullptr);
        }
        tStatus2 release;
        supervisor.unreserve(release);
        EXPECT_EQ(supervisor.getPrimitive(), nullptr);
        if (!struck) break;
    }
}

// The ladder: commit, start and uncommit take part; arm and stop are refused by the supervisor and
// leave the state; a cancel through the supervisor reaches the write.
TEST_F(tOutputFIFOTransfer, TheSupervisorLadder) {
    nQXVEXOR100::tOutputFIFOTransferSettings settings;
    settings.config.sampleSize = 4;
    settings.config.writeSize = 2;
    nQXVEXOR100::tOutputFIFOTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings, nullptr, status);
    supervisor.reserve(status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(supervisor.getStreamPrimitive(status), supervisor.getPrimitive());
    const auto state = [&] { return supervisor.getTracker().peekState(); };
    supervisor.control(nQXLOWT100::kActionCommit, nullptr, nullptr, status);
    EXPECT_EQ(state(), 50);
    supervisor.control(nQXLOWT100::kActionStart, nullptr, nullptr, status);
    EXPECT_EQ(state(), 70);
    ASSERT_EQ(status.getCode(), 0);
    for (std::uint32_t code : {nQXLOWT100::kActionArm, nQXLOWT100::kActionStop, 77u}) {
        tStatus2 refused;
        supervisor.control(code, nullptr, nullptr, refused);
        expectReport(refused, nCode::kActionNotSupported, "qxkavr/output/tOutputFIFOTransferSupervisor", 208);
        EXPECT_EQ(state(), 70);
    }
    supervisor.cancel(status);
    EXPECT_TRUE(supervisor.getPrimitive()->isCancelled());
    supervisor.control(nQXLOWT100::kActionUncommit, nullptr, nullptr, status);
    EXPECT_EQ(state(), 40);
    supervisor.unreserve(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(supervisor.getPrimitive(), nullptr);
}

// Without a primitive cancel is clean; settings of another class are refused; entered with an error,
// setSettings, cancel, the stream, unlink resources and unreserve change nothing.
TEST_F(tOutputFIFOTransfer, TheSupervisorOnAnErrorOrWithoutAPrimitiveChangesNothing) {
    nQXVEXOR100::tOutputFIFOTransferSettings settings;
    settings.config.sampleSize = 4;
    settings.config.writeSize = 2;
    nQXVEXOR100::tOutputFIFOTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings, nullptr, status);
    supervisor.cancel(status);
    EXPECT_EQ(reportOf(status), kClean);
    supervisor.reserve(status);
    supervisor.control(nQXLOWT100::kActionCommit, nullptr, nullptr, status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXVEXOR100::tAOImmedTransferSettings other;
    tStatus2 refused;
    supervisor.setSettings(&other, refused);
    EXPECT_EQ(reportOf(refused), (tReport{-89000, "", 0}));

    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    settings.config.sampleSize = 8;
    supervisor.setSettings(&settings, failed);
    supervisor.cancel(failed);
    EXPECT_EQ(supervisor.getStreamPrimitive(failed), nullptr);
    supervisor.unlinkResources(failed);
    supervisor.unreserve(failed);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
    EXPECT_EQ(supervisor.getSettings().config.sampleSize, 4u);
    ASSERT_NE(supervisor.getPrimitive(), nullptr);
    EXPECT_EQ(supervisor.getPrimitive()->getConfig().sampleSize, 4u);
    EXPECT_FALSE(supervisor.getPrimitive()->isCancelled());
    EXPECT_EQ(supervisor.getTracker().peekState(), 50);
    supervisor.control(nQXLOWT100::kActionUncommit, nullptr, nullptr, status);
    supervisor.unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// What the linker lacks is refused, and the backward steps still land: a key the map does not hold
// is -89000 with no peer; link resources without a peer, and unlink resources without a primitive,
// are -50004 from the linker.
TEST_F(tOutputFIFOTransfer, TheLinkerRefusesWhatItLacks) {
    nQXVEXOR100::tOutputFIFOTransferSettings settings;
    settings.params.timingControllerSupervisorIndex = 7;
    nQXVEXOR100::tOutputFIFOTransferSupervisor supervisor;
    tSupervisorMap map;
    tStatus2 status;
    supervisor.initialize(&settings, nullptr, status);
    supervisor.link(map, status);
    EXPECT_EQ(reportOf(status), (tReport{nCode::kCastFailed, "", 0}));
    EXPECT_EQ(map.lookups, std::vector<std::uint32_t>{7});
    EXPECT_EQ(supervisor.getPeer(), nullptr);
    EXPECT_EQ(supervisor.getTracker().peekState(), 10u);

    tStatus2 unlinked;
    supervisor.unlinkResources(unlinked);
    expectReport(unlinked, nCode::kMissingObject, "qxlowt/tSingularLinker", 114);
    EXPECT_EQ(supervisor.getTracker().peekState(), 30u);

    tStatus2 reserved;
    supervisor.reserve(reserved);
    supervisor.linkResources(reserved);
    expectReport(reserved, nCode::kMissingObject, "qxlowt/tSingularLinker", 95);
    EXPECT_EQ(supervisor.getTracker().peekState(), 30u);
    tStatus2 down;
    supervisor.unlinkResources(down);
    supervisor.unreserve(down);
    EXPECT_EQ(down.getCode(), 0);
}

// The second write is not supported: refused on a clean status, and on an incoming error it keeps
// the error; either way it moves nothing and answers 0.
TEST_F(tOutputFIFOTransfer, TheSecondWriteMovesNothing) {
    configure(0, 0);
    tStatus2 status;
    EXPECT_EQ(transfer_.writeSecond(2, 5, data_.data(), nullptr, status), 0u);
    expectReport(status, nCode::kOutputStreamOperationNotSupported, kFile, 219);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 9);
    EXPECT_EQ(transfer_.writeSecond(2, 5, data_.data(), nullptr, failed), 0u);
    expectReport(failed, -7, "test", 9);
    EXPECT_TRUE(fifo_.calls.empty());
}

// The time-out running out during the last chunk of the last update asked for cuts nothing: every
// update is counted and nothing is reported.
TEST_F(tOutputFIFOTransfer, ATimeOutReachedWithTheLastUpdateWrittenIsNoTimeOut) {
    configure(0, 0);
    fifo_.slowAt = 4;  // the second chunk of the second update
    fifo_.slowBy = 50'000'000;
    tStatus2 status;
    EXPECT_EQ(write(2, status), 2u);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(fifo_.written, (std::vector<std::uint16_t>{1, 2, 3, 4}));
}

// A write given no data moves nothing, like one without a FIFO.
TEST_F(tOutputFIFOTransfer, AWriteWithoutDataMovesNothing) {
    configure(0, 0);
    fifo_.calls.clear();
    tStatus2 status;
    EXPECT_EQ(transfer_.write(2, 5, nullptr, nullptr, status), 0u);
    expectReport(status, nCode::kMissingObject, kFile, 160);
    EXPECT_TRUE(fifo_.recorded().empty());
}

// Before any settings the linker's key names no supervisor: a link then looks for 0xFFFFFFFF, not for
// the supervisor at index 0, and finds nothing.
TEST_F(tOutputFIFOTransfer, ALinkBeforeAnySettingsLooksForNoSupervisor) {
    nQXVEXOR100::tOutputFIFOTransferSupervisor supervisor;
    tSupervisorMap map;
    tStatus2 status;
    supervisor.link(map, status);
    EXPECT_EQ(map.lookups, std::vector<std::uint32_t>{0xFFFFFFFF});
    EXPECT_EQ(supervisor.getPeer(), nullptr);
}

}  // namespace
}  // namespace qxtest
