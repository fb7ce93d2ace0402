// The Quenta boards' PLL post-flush strategy on a bound virtual Quenta board, registered with a PLL of
// the library's factory: the clock-manager handshake after a flush, its time-out, and what skips it.
#include "support/tKDX3BusTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"
#include "source/qxkavp/kdx3/input/iInputImmediateTransferPrimitive.h"
#include "source/qxkavp/kdx3/tQuentaPLLPostFlushStrategy.h"

#include <qx/bench/clock.h>
#include <qx/bench/kdx3r.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualFpgaBoards.h>
#include <qx/kdx3r/tPLLPrimitive.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tQuentaPLLPostFlushStrategy;

const tReport kLockTimeout{-201015, "source/qxkavp/kdx3/tQuentaPLLPostFlushStrategy", 88};
const tReport kNoTarget{-88709, "source/qxkavp/kdx3/tQuentaPLLPostFlushStrategy", 97};

// The FIFO clear the handshake ends with, counted instead of run (a simulated FIFO programs nothing).
class tCountingFIFO : public nQXVEXOP100::tQuentaAI_FIFOPrimitive {
public:
    tCountingFIFO(nQXVEXOP100::tDrevokQuentaBus* bus, tStatus2& status)
        : tQuentaAI_FIFOPrimitive(&bus->bus, bus->quenta, nullptr, nullptr, 1, nullptr, status) {}
    void clear(tStatus2& status) override {
        if (status.isFatal()) return;
        ++clears;
    }
    std::uint32_t clears = 0;
};

class tQuentaPLLPostFlushStrategyTest
    : public tKDX3BusTestOn<tLeakCheckedTest, qxhw::tVirtualQuentaBoard, nQXVEXOP100::tDrevokQuentaBus> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tKDX3BusTestOn::SetUp());
        tStatus2 status;
        fifo_ = new tCountingFIFO(bus_, status);
        pll_ = nQXKDX3R100::makePLLPrimitive({}, status);
        ASSERT_EQ(reportOf(status), kClean);
    }
    void TearDown() override {
        tStatus2 scratch;
        nQXKDX3R100::releasePLLPrimitive(pll_, scratch);
        delete fifo_;
        tKDX3BusTestOn::TearDown();
    }

    // A strategy registered with the PLL; the PLL flushes; the strategy goes again.
    tReport flushWith(std::uint32_t simulated, bool programmed, nQXVEXOP100::tQuentaAI_FIFOPrimitive* target) {
        tStatus2 status;
        auto* strategy = new (status) tQuentaPLLPostFlushStrategy(simulated, bus_->quenta, target, status);
        pll_->setPostFlushStrategy(strategy, status);
        EXPECT_TRUE(pll_->flush(programmed, status));
        const tReport report = reportOf(status);
        tStatus2 scratch;
        pll_->setPostFlushStrategy(nullptr, scratch);
        delete strategy;
        return report;
    }

    tCountingFIFO* fifo_ = nullptr;
    nQXKDX3R100::tPLLPrimitive* pll_ = nullptr;
};

TEST_F(tQuentaPLLPostFlushStrategyTest, TheLockAfterSomePollsEndsInOneFIFOClear) {
    for (std::uint32_t polls : {0u, 1u, 5u}) {
        SCOPED_TRACE(polls);
        const std::size_t before = board_.fpga().writesAt(0x1C).size();
        board_.fpga().setLockPolls(polls);
        fifo_->clears = 0;
        EXPECT_EQ(flushWith(0, true, fifo_), kClean);
        const std::vector<std::uint8_t> writes = board_.fpga().writesAt(0x1C);
        EXPECT_EQ(std::vector<std::uint8_t>(writes.begin() + static_cast<std::ptrdiff_t>(before), writes.end()),
                  (std::vector<std::uint8_t>{0x10, 0x20}));
        EXPECT_EQ(fifo_->clears, 1u);
    }
}

TEST_F(tQuentaPLLPostFlushStrategyTest, ALockThatNeverComesTimesOutWithoutAClear) {
    board_.fpga().setLockPolls(qxhw::tQuentaFpga::kForever);
    EXPECT_EQ(flushWith(0, true, fifo_), kLockTimeout);
    EXPECT_EQ(fifo_->clears, 0u);
}

TEST_F(tQuentaPLLPostFlushStrategyTest, WithoutATargetTheHandshakeRunsAndReports) {
    EXPECT_EQ(flushWith(0, true, nullptr), kNoTarget);
    EXPECT_EQ(board_.fpga().writesAt(0x1C), (std::vector<std::uint8_t>{0x10, 0x20}));
}

// A simulated device, or a flush that changed nothing, touches no register and clears nothing.
TEST_F(tQuentaPLLPostFlushStrategyTest, SimulatedOrUnprogrammedMakesNoAccess) {
    struct tCase {
        std::uint32_t simulated;
        bool programmed;
    };
    for (const tCase c : {tCase{1, true}, tCase{0, false}, tCase{1, false}}) {
        SCOPED_TRACE(c.simulated);
        qxbench::startAccessLog();
        EXPECT_EQ(flushWith(c.simulated, c.programmed, fifo_), kClean);
        EXPECT_TRUE(qxbench::stopAccessLog().empty());
        EXPECT_EQ(fifo_->clears, 0u);
    }
    EXPECT_TRUE(board_.fpga().writesAt(0x1C).empty());
}

// An FPGA accessor disabled on real hardware leaves no path to the clock manager: no handshake is
// written, and the target is still cleared.
TEST_F(tQuentaPLLPostFlushStrategyTest, ADisabledFpgaAccessorTakesNoHandshake) {
    bus_->fpgaAccessor->disabled = 1;
    const tReport report = flushWith(0, true, fifo_);
    bus_->fpgaAccessor->disabled = 0;
    EXPECT_EQ(report, kClean);
    EXPECT_TRUE(board_.fpga().writesAt(0x1C).empty());
    EXPECT_EQ(fifo_->clears, 1u);
}

TEST_F(tQuentaPLLPostFlushStrategyTest, AnEarlierErrorStops) {
    tStatus2 status;
    status.setCode(-1, "test", "test", 1);
    tStatus2 fresh;
    tQuentaPLLPostFlushStrategy strategy(0, bus_->quenta, fifo_, fresh);
    strategy.onPostFlush(true, status);
    EXPECT_EQ(status.getCode(), -1);
    EXPECT_TRUE(board_.fpga().writesAt(0x1C).empty());
    EXPECT_EQ(fifo_->clears, 0u);
}

// A registration that failed leaves the PLL without the strategy; the owner's teardown deregisters
// (null, on a fresh status) and deletes it, and nothing is left.
TEST_F(tQuentaPLLPostFlushStrategyTest, AStrategyWhoseRegistrationFailedIsRemovedAndDeleted) {
    tStatus2 status;
    auto* strategy = new (status) tQuentaPLLPostFlushStrategy(0, bus_->quenta, fifo_, status);
    ASSERT_NE(strategy, nullptr);
    qxbench::failPLLPostFlushRegistration(-50150);
    pll_->setPostFlushStrategy(strategy, status);
    qxbench::failPLLPostFlushRegistration(0);
    EXPECT_EQ(status.getCode(), -50150);
    EXPECT_EQ(pll_->getPostFlushStrategy(), nullptr);
    tStatus2 scratch;
    pll_->setPostFlushStrategy(nullptr, scratch);
    delete strategy;
    EXPECT_EQ(reportOf(scratch), kClean);
    tStatus2 flushStatus;
    EXPECT_FALSE(pll_->flush(true, flushStatus));
}

// Without memory for the strategy its owner gets null and -50352 at the class's line.
TEST_F(tQuentaPLLPostFlushStrategyTest, AStrategyWithoutMemoryIsNullAndReported) {
    tStatus2 status;
    qxbench::failNthAllocation(1);
    auto* strategy = new (status) tQuentaPLLPostFlushStrategy(0, bus_->quenta, fifo_, status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(strategy, nullptr);
    EXPECT_EQ(reportOf(status), (tReport{-50352, "source/qxkavp/kdx3/tQuentaPLLPostFlushStrategy", 31}));
}

// The status-taking delete, which a failed construction would call, gives the block of the status-taking
// new back as the plain delete does.
TEST_F(tQuentaPLLPostFlushStrategyTest, BothDeletesGiveTheMemoryBack) {
    for (const bool placement : {false, true}) {
        SCOPED_TRACE(placement);
        const std::int64_t live = qxbench::liveAllocations();
        tStatus2 status;
        void* memory = tQuentaPLLPostFlushStrategy::operator new(sizeof(tQuentaPLLPostFlushStrategy), status);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(qxbench::liveAllocations(), live + 1);
        if (placement) {
            tQuentaPLLPostFlushStrategy::operator delete(memory, status);
        } else {
            tQuentaPLLPostFlushStrategy::operator delete(memory);
        }
        EXPECT_EQ(qxbench::liveAllocations(), live);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

// The class-identity casts, as the PLL's owner sees the strategy through the interface: its own class
// and the interface answer the object, any other class null, alike for the const and the plain form.
TEST_F(tQuentaPLLPostFlushStrategyTest, TheStrategyAnswersItsOwnClassAndItsInterface) {
    tStatus2 status;
    auto* strategy = new (status) tQuentaPLLPostFlushStrategy(1, bus_->quenta, fifo_, status);
    ASSERT_NE(strategy, nullptr);
    nQXKDX3R100::iPLLPostFlushStrategy* face = strategy;
    const nQXKDX3R100::iPLLPostFlushStrategy* constFace = strategy;
    void* const* own = &tQuentaPLLPostFlushStrategy::___classID;
    void* const* base = &nQXKDX3R100::iPLLPostFlushStrategy::___classID;
    void* const* other = &nQXVEXOP100::iInputImmediateTransferPrimitive::___classID;
    EXPECT_EQ(face->___TEXHUNDynamicCast(own), static_cast<void*>(strategy));
    EXPECT_EQ(constFace->___TEXHUNDynamicCast(own), static_cast<const void*>(strategy));
    EXPECT_EQ(face->___TEXHUNDynamicCast(base), static_cast<void*>(face));
    EXPECT_EQ(constFace->___TEXHUNDynamicCast(base), static_cast<const void*>(constFace));
    EXPECT_EQ(face->___TEXHUNDynamicCast(other), nullptr);
    EXPECT_EQ(constFace->___TEXHUNDynamicCast(other), nullptr);
    delete strategy;
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// The lock wait's stopwatch is stopped once the polls end, whether the lock came or the time ran
// out: stopping reads the clock, so the hand clock moves once more after the last poll of 0x1C.
TEST_F(tQuentaPLLPostFlushStrategyTest, TheLockWaitStopsItsStopwatchAfterTheLastPoll) {
    struct tCase {
        const char* name;
        std::uint32_t lockPolls;
        tReport report;
    };
    for (const tCase& c :
         {tCase{"locked", 3, kClean}, tCase{"timed out", qxhw::tQuentaFpga::kForever, kLockTimeout}}) {
        SCOPED_TRACE(c.name);
        board_.fpga().setLockPolls(c.lockPolls);
        // The FPGA's transfer count at each move of the clock.
        std::vector<std::uint64_t> transfersAtMoves;
        const std::uint64_t token =
            qxbench::addClockListener([&](std::uint64_t) { transfersAtMoves.push_back(board_.fpga().transfers()); });
        tStatus2 status;
        tQuentaPLLPostFlushStrategy strategy(0, bus_->quenta, fifo_, status);
        strategy.onPostFlush(true, status);
        qxbench::removeClockListener(token);
        EXPECT_EQ(reportOf(status), c.report);
        ASSERT_FALSE(transfersAtMoves.empty());
        EXPECT_EQ(transfersAtMoves.back(), board_.fpga().transfers());
    }
}

}  // namespace
}  // namespace qxtest
