// Cost of command 400 through the input single-point supervisor's control (the no-primitive check,
// the transition scope, the automatic controller's command dispatch) against the controller's wait
// for the next sample clock called directly on the same primitive. The wait yields until the pushed
// sample counter moves; the bench stands in for the chip and moves it at the first yield, so the
// sample is ready as soon as the wait looks again, in both.
#include "goalReport.h"

#include "support/catalogRecords.h"
#include "support/tBoardDevice.h"
#include "support/tSinkObject.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "source/qxkavp/kdx3/ai/tKDX3AISubsystem.h"
#include "source/qxkavr/kdx3/input/tInputHWTSPControllerSupervisor.h"
#include "yqMain/yqMain.h"

#include <qx/bench/clock.h>
#include <qx/bench/resources.h>
#include <qx/bench/testbench.h>
#include <qx/ven/iResourceManager.h>
#include <qx/ven/tGUIDIdentifier.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace {

using nQXHLOG100::tStatus2;
using tSupervisor = nQXVEXOR100::tInputHWTSPControllerSupervisor;
using tPrimitive = nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive;

class tOwner : public nQXVEN100::iSupervisorOwner {
public:
    explicit tOwner(nQXVUX100::tObject* sink) : sink_(sink) {}
    nQXVUX100::tObject* lookup(std::uint32_t key, tStatus2& status) override {
        std::uint32_t sinkKey = 0;
        nQXVEN110::getSoftwareEventSinkKey(sinkKey, status);
        return key == sinkKey ? sink_ : nullptr;
    }
    bool beginWait(tStatus2&) override { return true; }
    void endWait(tStatus2&) override {}

private:
    nQXVUX100::tObject* sink_;
};

nQXVUX100::tGUID device() {
    std::uint8_t bytes[16] = {0xB7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return nQXVUX100::tGUID(bytes);
}

// A Zenk board device, loaded and its interrupts attached, with an analog-input subsystem over its bus
// and AI dispatcher whose single-point controller a supervisor reserved, committed and started; each
// move of the hand clock pushes the next sample counter.
struct tBoard {
    qxtest::tBoardDevice zenkDevice{qxtest::tBoardFamily::kZenk};
    nQXKDX3100::tDrevokKDX3Bus* bus = nullptr;
    nQXKDX3R100::tPLLPrimitive pll;
    nQXVEXOP100::tKDX3AISubsystem* subsystem = nullptr;
    nQXKDX3100::tKDX3PageList table;
    std::optional<nQXVEXOR100::tSingularResourcePool<tPrimitive*>> pool;
    std::optional<nQXVEN100::tGeneralIdentifier> identifier;
    nQXVEXOR100::tInputHWTSPControllerSettings settings;
    qxtest::tSinkObject sink;
    tOwner owner{&sink};
    std::optional<tSupervisor> supervisor;
    std::uint64_t listener = 0;
    tStatus2 status;

    tBoard() {
        zenkDevice.load(status);
        zenkDevice.attachInterrupts(status);
        bus = zenkDevice.bus();
        if (status.isFatal() || bus == nullptr) return;
        auto& zenk = *static_cast<nQXVEXOP100::tDrevokZenkDevice*>(zenkDevice.device());
        subsystem = new (status) nQXVEXOP100::tKDX3AISubsystem(&qxtest::catalog::zenkRow(), bus, 512, 256,
                                                               zenk.aiDispatcher, &pll, status);
        nQXKDX3100::tStatusPushMemoryManager* statusPush = bus->getStatusPushManager(0, status);
        if (status.isFatal()) return;
        table.allocate(statusPush->getTotalBytes(), false, status, 0);
        statusPush->attach(&table, status);
        pool.emplace(subsystem->hwtspController);
        std::int32_t code = 0;
        identifier.emplace(device(), "InputHWTSPControllerPrimitive", 0, code);
        nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(status);
        if (manager == nullptr || status.isFatal()) return;
        manager->registerResource(*identifier, &*pool, status);
        settings.params.identifier = *identifier;
        settings.config.sampleWaitMode = 2;  // yields, so that the hand clock moves while it waits
        supervisor.emplace();
        supervisor->initialize(&settings, &owner, status);
        supervisor->link(map, status);
        supervisor->reserve(status);
        supervisor->linkResources(status);
        supervisor->control(1, nullptr, nullptr, status);
        supervisor->control(2, nullptr, nullptr, status);
        if (status.isFatal()) return;
        volatile std::uint32_t* pushed = subsystem->hwtspController->getController()->pushedWord;
        listener = qxbench::addClockListener([pushed](std::uint64_t) { *pushed = (*pushed + 1) & 0xFFFFFF; });
    }
    ~tBoard() {
        if (listener != 0) qxbench::removeClockListener(listener);
        tStatus2 down;
        if (supervisor) {
            supervisor->abort(down);
            supervisor->unlinkResources(down);
            supervisor->unreserve(down);
            supervisor.reset();
        }
        if (nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(down))
            manager->unregisterResource(nQXVEN100::tGUIDIdentifier(device()), down, 0);
        pool.reset();
        delete subsystem;
        zenkDevice.detachInterrupts(down);
    }

    struct tNoMap : nQXVEN100::iPrimitiveSupervisorMap {
        nQXVEN100::iPrimitiveSupervisor* lookup(std::uint32_t, tStatus2&) override { return nullptr; }
    } map;
};

void BM_Command400ThroughControl(benchmark::State& state) {
    tBoard board;
    if (board.status.isFatal()) state.SkipWithError("the supervisor did not come up");
    for (auto _ : state) {
        tStatus2 status;
        board.supervisor->control(tSupervisor::kWaitForNextSample, nullptr, nullptr, status);
        if (status.isFatal()) state.SkipWithError("the wait failed");
    }
}
BENCHMARK(BM_Command400ThroughControl);

void BM_PrimitiveWaitDirectly(benchmark::State& state) {
    tBoard board;
    if (board.status.isFatal()) state.SkipWithError("the supervisor did not come up");
    tPrimitive& primitive = *board.subsystem->hwtspController;
    for (auto _ : state) {
        tStatus2 status;
        primitive.waitForNextSampleClock(status);
        if (status.isFatal()) state.SkipWithError("the wait failed");
    }
}
BENCHMARK(BM_PrimitiveWaitDirectly);

}  // namespace

int main(int argc, char** argv) {
    // The subsystem makes broker objects: the module is loaded as the kernel loads it.
    if (yqMain(0) != 0) return 1;
    const int result = qxbenchgoal::runWithGoals(
        argc, argv,
        {{"command 400 through control on a ready sample", "BM_Command400ThroughControl", "BM_PrimitiveWaitDirectly",
          1.3, "the primitive's wait for the next sample clock, called directly"}});
    yqMain(1);
    return result;
}
