// Binding a virtual board's bus (goal: well under 10 ms); building and tearing down each family's
// board device on its virtual board beside it (goal: under 2 ms a board); and one block interrupt
// from the interrupt manager's drain to the handler installed for its source, beside the work that
// drain cannot do without: its register accesses made through the raw accessor under a DPC spin lock
// and the counter block's accessor lock, as the drain takes them, and one call of the handler through
// its interface; for reference, the accesses alone.
#include "accessReplay.h"
#include "goalReport.h"

#include "support/tBoardDevice.h"
#include "yqMain/yqMain.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3InterruptManager.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/executionLevel.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/wep/wepSync.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using nQXHLOG100::tStatus2;

struct tBoard {
    qxhw::tVirtualKDX3Board board;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
    tBoard() {
        layouts._insert(0, 1);
        layouts.data()[0] = &nQXKDX3100::kKDX3Layout;
    }
    nQXKDX3100::tDrevokKDX3Bus* bind(tStatus2& status) {
        return new (status) nQXKDX3100::tDrevokKDX3Bus(0, board.node(), &layouts, nQXVUX100::tGUID(), status);
    }
};

class tCountingHandler : public nQXKDX3100::iPrimaryInterruptHandler {
public:
    void handleInterrupt() override { ++calls; }
    std::uint64_t calls = 0;
};

void BM_BindVirtualBoardBus(benchmark::State& state) {
    tBoard board;
    for (auto _ : state) {
        tStatus2 status;
        auto* bus = board.bind(status);
        if (status.code != 0) state.SkipWithError("the bus did not bind");
        delete bus;
    }
}
BENCHMARK(BM_BindVirtualBoardBus)->Unit(benchmark::kMicrosecond);

// The family's board device loaded on its virtual board as its driver loads it, then deleted.
void BM_BuildAndTearDownBoardDevice(benchmark::State& state) {
    const auto family = static_cast<qxtest::tBoardFamily>(state.range(0));
    qxtest::tBoardDevice device(family);
    for (auto _ : state) {
        tStatus2 status;
        device.load(status);
        if (status.code != 0) state.SkipWithError("the board device did not build");
        device.destroy();
    }
    state.SetLabel(qxhw::familyName(family));
}
BENCHMARK(BM_BuildAndTearDownBoardDevice)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// One Zenk board device, attached, with a handler on counter 0 source 1. The chip's pushed
// words for that source are placed in the word buffer without the platform's callbacks; the drain
// is called as the secondary callback would call it, and hands them to the status-push resolver,
// the counter dispatcher and the handler, and acknowledges the source.
struct tInterruptRig {
    qxtest::tBoardDevice device;
    tStatus2 status;
    tCountingHandler handler;
    nQXKDX3100::tKDX3CounterInterruptDispatcher* counter = nullptr;
    nQXKDX3100::iKDX3InterruptManager* manager = nullptr;
    nQXKDX3100::iKDX3BusAccessor* counterAccessor = nullptr;  // whose lock the counter's dispatch takes
    std::array<std::uint16_t, 11> words{};
    qxbenchreplay::tAccesses accesses;                    // those of one drain
    nQXWEP_tSpinLock* lock = nQXWEP100_createSpinLock();  // the baseline's, like the manager's own

    explicit tInterruptRig(std::uint32_t deviceNumber)
        : device(qxtest::tBoardFamily::kZenk, {.deviceNumber = deviceNumber}) {
        device.load(status);
        device.attachInterrupts(status);
        // A device that failed to build is not used: its dispatchers may not exist.
        if (status.isFatal()) return;
        counter = device.visit([](auto& d) { return d.counterDispatchers[0]; });
        auto* record = counter->getInterruptData(1);
        record->setHandlers(&handler, nullptr);
        record->getController()->enable(true, &status);
        counterAccessor = record->getController()->getAccessor();
        device.board()->board().bridge().setInterruptCallback({});
        words[2] = 1u << 1;
        manager = device.bus()->getInterruptManager();
    }
    ~tInterruptRig() {
        if (counter != nullptr) counter->getInterruptData(1)->clearHandlers(nullptr, nullptr, nullptr);
        tStatus2 detach;
        device.detachInterrupts(detach);
        nQXWEP100_destroySpinLock(lock);
    }
    bool raise() {
        const std::array<std::uint32_t, 1> noWord{0};
        const bool raised = device.board()->board().bridge().raiseInterrupt(noWord, words);
        qxbench::deliverPendingInterrupts();
        return raised;
    }
    void drain() { manager->handleSecondaryInterrupt(); }
};

constexpr std::size_t kRigs = 16;

// Rigs whose drain makes the same accesses each time, taken from the second drain.
std::vector<std::unique_ptr<tInterruptRig>> makeRigs(benchmark::State& state) {
    std::vector<std::unique_ptr<tInterruptRig>> rigs;
    qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
    for (std::size_t i = 0; i < kRigs; ++i) {
        auto rig = std::make_unique<tInterruptRig>(static_cast<std::uint32_t>(10 + i));
        if (rig->status.isFatal() || rig->counterAccessor == nullptr) {
            state.SkipWithError("the board did not come up");
            return {};
        }
        qxbenchreplay::tAccesses first;
        if (rig->raise()) first = qxbenchreplay::accessesOf([&] { rig->drain(); });
        if (rig->raise()) rig->accesses = qxbenchreplay::accessesOf([&] { rig->drain(); });
        if (rig->status.isFatal() || rig->handler.calls != 2 || rig->accesses.empty() || rig->accesses != first) {
            state.SkipWithError("the board did not come up or its drain varies");
            return {};
        }
        rigs.push_back(std::move(rig));
    }
    state.counters["accesses"] = static_cast<double>(rigs.front()->accesses.size());
    return rigs;
}

// Raises the interrupt on every rig, then times dispatch(rig) over all of them.
template <typename tDispatch> void timeBatches(benchmark::State& state, tDispatch dispatch) {
    auto rigs = makeRigs(state);
    if (rigs.empty()) return;
    qxbenchreplay::tBatchClock clock(state, rigs.size());
    qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
    bool raised = true;
    for (auto _ : state) {
        for (auto& rig : rigs) raised = rig->raise() && raised;
        clock.start();
        for (auto& rig : rigs) dispatch(*rig);
        clock.stop();
    }
    if (!raised) state.SkipWithError("a board refused the next interrupt");
}

void BM_DrainBlockInterruptToItsHandler(benchmark::State& state) {
    timeBatches(state, [](tInterruptRig& rig) { rig.drain(); });
}
BENCHMARK(BM_DrainBlockInterruptToItsHandler)->UseManualTime()->MinTime(qxbenchreplay::kBatchMinTime);

// The drain's register accesses, and nothing else, through the raw accessor on the same board.
void BM_SameAccessesThroughTheRawAccessor(benchmark::State& state) {
    timeBatches(state, [](tInterruptRig& rig) { qxbenchreplay::replay(rig.accesses); });
}
BENCHMARK(BM_SameAccessesThroughTheRawAccessor)->UseManualTime()->MinTime(qxbenchreplay::kBatchMinTime);

// What any drain of that interrupt must do: the same accesses under the manager's kind of spin lock,
// the counter block's accessor locked as its dispatch locks it, and the handler called through its
// interface.
void BM_SameAccessesLockAndHandlerCall(benchmark::State& state) {
    timeBatches(state, [](tInterruptRig& rig) {
        nQXWEP100_acquireSpinLockDPC(rig.lock);
        tStatus2 status;
        rig.counterAccessor->lock(status);
        qxbenchreplay::replay(rig.accesses);
        nQXKDX3100::iPrimaryInterruptHandler* handler = &rig.handler;
        benchmark::DoNotOptimize(handler);
        handler->handleInterrupt();
        rig.counterAccessor->unlock(status);
        nQXWEP100_releaseSpinLockDPC(rig.lock);
    });
}
BENCHMARK(BM_SameAccessesLockAndHandlerCall)->UseManualTime()->MinTime(qxbenchreplay::kBatchMinTime);

}  // namespace

int main(int argc, char** argv) {
    // The board devices create broker classes by name: the module is loaded as the kernel loads it.
    if (yqMain(0) != 0) return 1;
    const int result = qxbenchgoal::runWithGoals(
        argc, argv,
        {{"block interrupt drain", "BM_DrainBlockInterruptToItsHandler", "BM_SameAccessesLockAndHandlerCall", 1.3,
          "its register accesses under a DPC spin lock and the counter's accessor lock, "
          "one handler call"},
         {"block interrupt drain, against its accesses alone", "BM_DrainBlockInterruptToItsHandler",
          "BM_SameAccessesThroughTheRawAccessor", 0,
          "the drain's register accesses replayed through the raw accessor"}});
    yqMain(1);
    return result;
}
