// Binding a virtual board through its family driver as the framework does: the driver made by class
// name, initialize and operation 8 (goal: under 5 ms a board); loading the module with every broker
// class registered (goal: under 1 ms); and operation 11 through control with its output block
// against what any operation 11 must do (check that the output block holds the key, write the key
// into it through the block's interface, keep the block's code in the status), with a plain call
// that gives the product key and the inlined read of the key beside it for reference.
#include "goalReport.h"
#include "support/familyDriverClassName.h"

#include "source/qxkavr/kdx3/tVexorDriver.h"
#include "yqMain/moduleEntry.h"
#include "yqMain/yqMain.h"

#include <qx/bench/broker.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualFamilyBoard.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/vux/tClass.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tVexorDriver;
using tClock = std::chrono::steady_clock;

constexpr std::uint32_t kDeviceNumber = 7;
constexpr std::uint8_t kGUID[16] = {0x51, 0xA7, 0xE0, 0x07, 0xC4, 0xC4, 0, 8, 0, 0, 0, 0, 0, 0, 0, 7};

// A family's virtual board in the device tree and its driver, made by name as the framework makes it.
struct tBoundDriver {
    qxhw::tVirtualFamilyBoard board;
    nQXVUX100::tObject* object = nullptr;
    tVexorDriver* driver = nullptr;

    static qxhw::tFamilyBoardOptions options() {
        qxhw::tFamilyBoardOptions o;
        o.deviceNumber = kDeviceNumber;
        std::memcpy(o.guid.data(), kGUID, 16);
        return o;
    }
    explicit tBoundDriver(qxhw::tBoardFamily family) : board(family, options()) { create(); }
    ~tBoundDriver() { destroy(); }

    void create() {
        std::int32_t code = 0;
        nQXVUX100::tClass driverClass(qxtest::familyDriverClassName(board.family()), code);
        object = driverClass.newInstance(code);
        driver = object != nullptr
                     ? static_cast<tVexorDriver*>(object->___TEXHUNDynamicCast(&tVexorDriver::___classID))
                     : nullptr;
    }
    void destroy() {
        if (object == nullptr) return;
        std::int32_t code = 0;
        object->getClass(code)->deleteInstance(object, code);
        object = nullptr;
        driver = nullptr;
    }
    // initialize with the board's GUID and device number; true when it went well.
    bool initialize(tStatus2& status) {
        driver->initialize(nQXVUX100::tGUID(kGUID), kDeviceNumber, status);
        return status.code == 0;
    }
    // initialize and operation 8 with load word 1; true when the board loaded.
    bool bind() {
        tStatus2 status;
        initialize(status);
        std::uint32_t loadWord = 1;
        nQXVEN100::tControlParameterBlock in(reinterpret_cast<std::uint8_t*>(&loadWord), sizeof loadWord);
        driver->control(tVexorDriver::kOpLoad, &in, nullptr, status);
        return status.code == 0 && driver->isLoaded() != 0;
    }
};

// initialize and operation 8 are timed; making the driver and deleting it (which unloads the
// board) are not.
void BM_BindVirtualBoardThroughItsDriver(benchmark::State& state) {
    const auto family = static_cast<qxhw::tBoardFamily>(state.range(0));
    tBoundDriver bound(family);
    bound.destroy();
    for (auto _ : state) {
        bound.create();
        if (bound.driver == nullptr) {
            state.SkipWithError("the driver class did not make a driver");
            break;
        }
        const auto start = tClock::now();
        const bool loaded = bound.bind();
        const auto stop = tClock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        bound.destroy();
        if (!loaded) {
            state.SkipWithError("the board did not load");
            break;
        }
    }
    state.SetLabel(qxhw::familyName(family));
}
BENCHMARK(BM_BindVirtualBoardThroughItsDriver)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The module's init entry as the kernel calls it: event 0, the initialiser list, every broker class
// registered. The unload after it is not timed.
void BM_LoadModuleWithEveryBrokerClass(benchmark::State& state) {
    yqMain(1);
    std::size_t classes = 0;
    for (auto _ : state) {
        const auto start = tClock::now();
        const int loaded = nQXDUB100_cwepcbInitModule(nullptr, nullptr);
        const auto stop = tClock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        classes = qxbench::registeredClassNames().size();
        nQXDUB100_cwepcbCleanupModule();
        if (loaded != 0 || classes == 0) {
            state.SkipWithError("the module did not load");
            break;
        }
    }
    state.counters["classes"] = static_cast<double>(classes);
    yqMain(0);
}
BENCHMARK(BM_LoadModuleWithEveryBrokerClass)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Operation 11 as the framework issues it: an output block of four bytes, a fresh status, control.
void BM_ProductKeyThroughControl(benchmark::State& state) {
    tBoundDriver bound(qxhw::tBoardFamily::kQuenta);
    tStatus2 init;
    const bool initialized = bound.initialize(init);
    std::uint32_t key = 0;
    for (auto _ : state) {
        tStatus2 status;
        nQXVEN100::tControlParameterBlock out(reinterpret_cast<std::uint8_t*>(&key), sizeof key);
        bound.driver->control(tVexorDriver::kOpProductKey, nullptr, &out, status);
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(status.code);
    }
    if (!initialized || key != bound.driver->getProductKey()) state.SkipWithError("operation 11 went wrong");
}
BENCHMARK(BM_ProductKeyThroughControl);

// The product key of an initialized Quenta driver, taken by `read` from the driver each iteration.
template <class tRead> void measureProductKey(benchmark::State& state, tRead read) {
    tBoundDriver bound(qxhw::tBoardFamily::kQuenta);
    tStatus2 init;
    const bool initialized = bound.initialize(init);
    const tVexorDriver* driver = bound.driver;
    std::uint32_t key = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(driver);
        key = read(driver);
        benchmark::DoNotOptimize(key);
    }
    if (!initialized || key == 0) state.SkipWithError("no product key");
}

// The plain call: a function that gives the driver's product key, called (not inlined) as a caller
// outside the driver would call it.
[[gnu::noinline]] std::uint32_t productKeyOf(const tVexorDriver* driver) { return driver->getProductKey(); }

void BM_ProductKeyPlainCall(benchmark::State& state) { measureProductKey(state, productKeyOf); }
BENCHMARK(BM_ProductKeyPlainCall);

// The work operation 11 cannot do without, called with the same fresh block and status as the
// framework's control call and, like that call through the driver's interface, through a pointer the
// compiler cannot see through: the block's size checked through its interface, the key written into
// it through its interface, the block's code kept in the status.
[[gnu::noinline]] void writeProductKey(const tVexorDriver* driver, nQXVEN100::iControlParameterBlock* out,
                                       tStatus2& status) {
    if (status.isFatal()) return;
    if (out == nullptr || out->getSize() < 4) {
        status.setCode(-1, "", "", 0);
        return;
    }
    std::int32_t code = 0;
    out->writeU32(driver->getProductKey(), code);
    status.setCode(code, "", "", 0);
}

void BM_ProductKeyBlockCheckedAndWritten(benchmark::State& state) {
    tBoundDriver bound(qxhw::tBoardFamily::kQuenta);
    tStatus2 init;
    const bool initialized = bound.initialize(init);
    const tVexorDriver* driver = bound.driver;
    auto* write = &writeProductKey;
    std::uint32_t key = 0;
    for (auto _ : state) {
        tStatus2 status;
        nQXVEN100::tControlParameterBlock out(reinterpret_cast<std::uint8_t*>(&key), sizeof key);
        benchmark::DoNotOptimize(driver);
        benchmark::DoNotOptimize(write);
        write(driver, &out, status);
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(status.code);
    }
    if (!initialized || key != bound.driver->getProductKey()) state.SkipWithError("no product key");
}
BENCHMARK(BM_ProductKeyBlockCheckedAndWritten);

// The field itself, read where the compiler sees it: the floor under any call.
void BM_ProductKeyInlineRead(benchmark::State& state) {
    measureProductKey(state, [](const tVexorDriver* driver) { return driver->getProductKey(); });
}
BENCHMARK(BM_ProductKeyInlineRead);

}  // namespace

int main(int argc, char** argv) {
    // The drivers are made by class name: the module is loaded as the kernel loads it.
    if (yqMain(0) != 0) return 1;
    const int result = qxbenchgoal::runWithGoals(
        argc, argv,
        {{"operation 11 through control", "BM_ProductKeyThroughControl", "BM_ProductKeyBlockCheckedAndWritten", 1.3,
          "an indirect call that checks the output block's size and writes the key through its interface"},
         {"operation 11 through control, against a plain call", "BM_ProductKeyThroughControl",
          "BM_ProductKeyPlainCall", 0, "a call, not inlined, that returns the driver's product key"}},
        {{"bind a virtual Quenta board (initialize + operation 8)", "BM_BindVirtualBoardThroughItsDriver/1", 5e-3},
         {"bind a virtual Zenk board", "BM_BindVirtualBoardThroughItsDriver/0", 5e-3},
         {"bind a virtual Malvora board", "BM_BindVirtualBoardThroughItsDriver/2", 5e-3},
         {"bind a virtual Solvander board", "BM_BindVirtualBoardThroughItsDriver/3", 5e-3},
         {"bind a virtual Tarvel board", "BM_BindVirtualBoardThroughItsDriver/4", 5e-3},
         {"module load, every broker class registered", "BM_LoadModuleWithEveryBrokerClass", 1e-3}});
    yqMain(1);
    return result;
}
