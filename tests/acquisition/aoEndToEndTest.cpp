// Analog output end to end on a bound virtual board, through the board's real interrupt path (out-timer
// sources, the chip's pushed group words, bridge interrupt, proxy, status-push resolver, the out-timer
// dispatcher and the handlers installed in its records): the AO block is programmed by the driver's
// own helper sequences over the bus's AO map, and the test stands where the primitives would.
#include "support/tAOHelperWaveform.h"
#include "support/tBoardInterruptWiring.h"
#include "support/tLoadedModuleTest.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/bench/executionLevel.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tOutputTimer;

constexpr std::uint32_t kInterval = 100;  // timebase ticks per update
constexpr std::uint64_t kPeriod = kInterval * tOutputTimer::kDefaultTickNanoseconds;

// Counts its calls, and those that did not come at deferred level.
class tCountingHandler : public nQXKDX3100::iPrimaryInterruptHandler, public nQXKDX3100::iSecondaryInterruptHandler {
public:
    void handleInterrupt() override {
        ++calls;
        if (qxbench::executionLevel() != qxbench::tExecutionLevel::kDeferred) ++notDeferred;
    }
    std::atomic<int> calls{0};
    std::atomic<int> notDeferred{0};
};

// A bound virtual board with its interrupt wiring attached; handlers on the AO dispatcher's records of
// the terminal count (10), the update (12) and the FIFO error (13), each source enabled.
class tAOEndToEnd : public tLoadedModuleTest {
protected:
    tAOEndToEnd() {
        layouts_._insert(0, 1);
        layouts_.data()[0] = &nQXKDX3100::kKDX3Layout;
    }
    void SetUp() override {
        tLoadedModuleTest::SetUp();
        tStatus2 status;
        bus_ = new (status) nQXKDX3100::tDrevokKDX3Bus(0, board_.node(), &layouts_, nQXVUX100::tGUID(), status);
        ASSERT_EQ(status.getCode(), 0);
        wiring_ = std::make_unique<tBoardInterruptWiring>(*bus_, status);
        ao_ = bus_->getAOHelper(0, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        tStatus2 status;
        for (std::uint32_t source : {10u, 12u, 13u}) record(source)->clearHandlers(nullptr, nullptr, &status);
        EXPECT_EQ(status.getCode(), 0);
        wiring_.reset();
        delete bus_;
        tLoadedModuleTest::TearDown();
    }
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher::tData* record(std::uint32_t source) {
        return wiring_->ao().getInterruptData(source);
    }
    // Programs and starts the waveform (sample of position j at update n: 100 n + j); the handlers go
    // in after the helpers' reset, which disables every source.
    void run(tAOHelperWaveform waveform, std::uint32_t updates, tStatus2& status) {
        const auto positions = static_cast<std::uint32_t>(waveform.order.size());
        for (std::uint32_t i = 0; i < updates * positions; ++i) waveform.samples.push_back(sample(i / positions, i % positions));
        waveform.interval = kInterval;
        waveform.program(*ao_, *ao_->map->accessor, status);
        for (const auto& [source, handler] : {std::pair{10u, &terminalCount_}, std::pair{12u, &update_},
                                              std::pair{13u, &fifoError_}}) {
            record(source)->installHandlers(handler, handler, &status);
            record(source)->getController()->enable(true, &status);
        }
    }
    static std::int16_t sample(std::uint32_t n, std::uint32_t j) { return static_cast<std::int16_t>(100 * n + j); }
    void updates(std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i) {
            qxbench::advanceClock(kPeriod);
            qxbench::deliverPendingInterrupts();
        }
    }
    std::uint32_t status1(tStatus2& status) {
        auto& reg = ao_->outTimer.timer->Status_1_Register;
        reg.refresh(&status);
        return reg.shadow;
    }

    qxhw::tVirtualKDX3Board board_;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts_;
    nQXKDX3100::tDrevokKDX3Bus* bus_ = nullptr;
    std::unique_ptr<tBoardInterruptWiring> wiring_;
    nQXKDX3100::tKDX3AOHelper* ao_ = nullptr;
    tCountingHandler terminalCount_, update_, fifoError_;
};

// Three passes of four updates over a two-channel order: every sample reaches its DAC, in order and
// in full; each update reaches the update handler once, the terminal count reaches its handler once
// and stops the engine, and no handler runs inside the clock step that raised its source.
TEST_F(tAOEndToEnd, TheWaveformReachesTheDACsInOrderAndInFullAndItsSourcesTheirHandlers) {
    tStatus2 status;
    tAOHelperWaveform waveform;
    waveform.order = {2, 0};
    run(waveform, 12, status);
    ASSERT_EQ(status.getCode(), 0);
    qxbench::advanceClock(kPeriod);
    EXPECT_EQ(update_.calls.load(), 0) << "delivered when the bench pumps, not inside the step";
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 1u);
    EXPECT_EQ(update_.calls.load(), 2);  // primary and secondary
    updates(13);
    EXPECT_FALSE(board_.aoTimer().running());
    EXPECT_EQ(update_.calls.load(), 2 * 12);
    EXPECT_EQ(terminalCount_.calls.load(), 2);
    EXPECT_EQ(fifoError_.calls.load(), 0);
    EXPECT_EQ(record(12)->primaryCount.load(), 12u);
    for (const auto* handler : {&update_, &terminalCount_}) EXPECT_EQ(handler->notDeferred.load(), 0);
    std::vector<std::int16_t> dac2, dac0;
    for (std::uint32_t n = 0; n < 12; ++n) {
        dac2.push_back(sample(n, 0));
        dac0.push_back(sample(n, 1));
    }
    EXPECT_EQ(board_.aoChannels().history(2), dac2);
    EXPECT_EQ(board_.aoChannels().history(0), dac0);
    EXPECT_TRUE(board_.aoChannels().history(1).empty());
    EXPECT_EQ(board_.aoFifo().size(), 0u);
    EXPECT_EQ(status1(status) & tOutputTimer::kFIFOEmpty, tOutputTimer::kFIFOEmpty);
}

// A waveform shorter than the run underflows at the first update the FIFO cannot feed: the FIFO
// error reaches its handler, Status_1 shows bit 25 through the map, and the driver's FIFO clear
// (Reset 8) takes it back.
TEST_F(tAOEndToEnd, AnUnderflowReachesTheFifoErrorHandler) {
    tStatus2 status;
    tAOHelperWaveform waveform;
    waveform.order = {1};
    run(waveform, 2, status);
    ASSERT_EQ(status.getCode(), 0);
    updates(2);
    EXPECT_EQ(fifoError_.calls.load(), 0);
    EXPECT_EQ(status1(status) & tOutputTimer::kUnderflow25, 0u);
    updates(1);
    EXPECT_EQ(fifoError_.calls.load(), 2);
    EXPECT_EQ(status1(status) & tOutputTimer::kUnderflow25, tOutputTimer::kUnderflow25);
    EXPECT_EQ(board_.aoChannels().history(1), (std::vector<std::int16_t>{sample(0, 0), sample(1, 0)}));
    ao_->outTimer.timer->Reset_Register.writeRegister(8, &status);
    EXPECT_EQ(status1(status) & tOutputTimer::kUnderflow25, 0u);
    EXPECT_EQ(status.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
