/*
 * Wires real digital-I/O and watchdog primitives to a virtual board and checks them through one
 * guarded expiry and recovery. The entry function loads and attaches the wiring, has the parts
 * built on its bus, runs the scenario, then compares allocation counts after everything is torn
 * down. One status travels through all the steps, and a nonzero code in it fails the demo. Time
 * moves by explicit clock advances, and pending interrupts are delivered before each expiry check,
 * so the order of these calls decides what the checks see.
 */
#include "sim/watchdogDemo.h"

#include "support/tWiredBoard.h"

#include "qxkdx3/platformObject.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/dio/tKDX3ImmedDigPrimitive.h"
#include "source/qxkavp/kdx3/dio/tKDX3PFIImmedDigPrimitive.h"
#include "source/qxkavp/kdx3/dio/tKDX3WatchdogInterruptHandler.h"
#include "source/qxkavp/kdx3/dio/tKDX3WatchdogPrimitive.h"
#include "source/qxkavp/kdx3/dio/tVexorWatchdogProgrammingStrategy.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <cstdint>
#include <cstdio>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;
using namespace nQXVEXOP100;

constexpr nQXQuarl000::tReportSource kSource("tools/sim/watchdogDemo");
constexpr std::uint32_t kTimeoutCounts = 1000;  // counts of 1 us: a 1 ms watchdog
// Nanoseconds per watchdog count. Clock advances take nanoseconds, so counts are multiplied by
// this; being 64-bit, it also keeps the product 64-bit.
constexpr std::uint64_t kCount = qxhw::tBoardWatchdog::kDefaultTickNanoseconds;
constexpr std::uint32_t kGuarded = 0x7;   // port lines 0-2
constexpr std::uint32_t kOutputs = 0x2;   // what the port drives on them: line 1 high
constexpr std::uint32_t kExternal = 0x4;  // the level outside on line 2
// The exact opposite of kOutputs within kGuarded (0x2 against 0x5), so each of the three pins must
// change level at expiry and a stuck one shows.
constexpr std::uint32_t kSafePins = 0x5;  // at expiry: line 0 high, line 1 low, line 2 floats (high outside)

// The status goes to the platform factory; callers also end their own argument list with it,
// because the object being built takes it too. The cast forwards each argument as std::forward
// would.
template <typename T, typename... tArgs> T* make(tStatus2& status, tArgs&&... args) {
    return nQXKDX3100::makePlatformObject<T>(status, kSource, 1, static_cast<tArgs&&>(args)...);
}

struct tWatchdogParts {
    tKDX3ImmedDigPrimitive* port = nullptr;
    tKDX3PFIImmedDigPrimitive* pfi = nullptr;
    tVexorWatchdogProgrammingStrategy* strategy = nullptr;
    tKDX3WatchdogPrimitive* watchdog = nullptr;
    tKDX3WatchdogInterruptHandler* handler = nullptr;
    // The handler is given the addresses of these two arrays, so they must outlive it. Index 0 is
    // the port and index 1 the PFI lines in both.
    iWatchdogProgrammingStrategy::tObservers observers;
    iWatchdogProgrammingStrategy::tLineCounts lineCounts;

    // Destroys users before what they point to: the handler refers to the watchdog and strategy,
    // the watchdog to the strategy. The arrays go last, since members are destroyed after this
    // body. Pointers are still null here if building was skipped or stopped early.
    ~tWatchdogParts() {
        nQXKDX3100::destroyPlatformObject(handler);
        nQXKDX3100::destroyPlatformObject(watchdog);
        nQXKDX3100::destroyPlatformObject(strategy);
        nQXKDX3100::destroyPlatformObject(pfi);
        nQXKDX3100::destroyPlatformObject(port);
    }
};

// Built as the static digital subsystem builds them: port, PFI lines, strategy, watchdog, handler.
void build(tWatchdogParts& parts, nQXKDX3100::tDrevokKDX3Bus& bus, const qxtest::tWiredBoard& wiring,
           tStatus2& status) {
    nQXKDX3100::tDI* const di = bus.getDI(0, status);
    nQXKDX3100::tDO* const dout = bus.getDO(0, status);
    nQXKDX3100::tTriggers* const triggers = bus.getTriggers(0, status);
    nQXKDX3100::tBrdServices* const brd = bus.getBrdServices(0, status);
    parts.port = make<tKDX3ImmedDigPrimitive>(status, di, dout, *bus.getDeviceGUID(), status);
    parts.pfi = make<tKDX3PFIImmedDigPrimitive>(status, triggers, *bus.getDeviceGUID(), status);
    parts.observers._insert(0, 2);
    parts.lineCounts._insert(0, 2);
    // The inserts may have failed to get memory, so this must come before data() is indexed.
    if (status.isFatal() || parts.observers.allocationFailed() || parts.lineCounts.allocationFailed()) return;
    parts.observers.data()[0] = parts.port;
    parts.observers.data()[1] = parts.pfi;
    parts.lineCounts.data()[0] = 32;
    parts.lineCounts.data()[1] = 16;
    parts.strategy = make<tVexorWatchdogProgrammingStrategy>(status, brd, dout, triggers, 4u, status);
    parts.watchdog = make<tKDX3WatchdogPrimitive>(status, parts.strategy, status);
    parts.handler = make<tKDX3WatchdogInterruptHandler>(status, &wiring.general(), parts.watchdog, &parts.observers,
                                                        &parts.lineCounts, parts.strategy, status);
    // The objects are dereferenced from here on, so a failed creation has to leave first.
    if (status.isFatal()) return;
    // The handler's constructor needs the watchdog, so the link back can only be made once both
    // exist.
    parts.watchdog->setInterruptHandler(parts.handler);
    parts.watchdog->initialize(status);
    parts.handler->install(status);
    parts.handler->enable(status);
}

// Failed checks accumulate in ok instead of returning, so later steps still run and print.
bool run(qxhw::tVirtualKDX3Board& board, tWatchdogParts& parts, tStatus2& status) {
    qxhw::tDigitalLines& lines = board.lines();
    parts.port->setLineDirection(kGuarded, nLineUse::kStaticOutput, status);
    parts.port->writeLines(kGuarded, kOutputs, status);
    parts.pfi->setLineDirection(0x1, nLineUse::kStaticOutput, status);
    parts.pfi->writeLines(0x1, 0, status);
    lines.driveLines(kExternal, kExternal);
    // Port entry 0: line 0 driven high, line 1 driven low, line 2 tristated; PFI entry 0: PFI 0 high.
    tWatchdogExpirationEntry entries[6] = {};
    entries[0].enabledLines = 0x7;
    entries[0].tristateLines = 0x4;
    entries[0].drivenLines = 0x3;
    entries[0].highLines = 0x1;
    // Entries 0 to 3 belong to the port and 4 onward to PFI: 32 and 16 lines over six entries
    // gives eight lines each.
    entries[4].enabledLines = 0x1;
    entries[4].drivenLines = 0x1;
    entries[4].highLines = 0x1;
    parts.handler->publishLineMasks(entries, 6, status);
    parts.watchdog->setExpirationStates(entries, 6, status);
    parts.watchdog->setTimeout(kTimeoutCounts, status);
    parts.watchdog->setRunning(true, status);
    std::printf("  port lines 0-2 and PFI 0 guarded, a %u us watchdog started: status %d, pins 0x%X, PFI 0x%X\n",
                kTimeoutCounts, static_cast<int>(status.code), lines.pins() & kGuarded, lines.pfiPins() & 0x1);
    bool ok = status.code == 0 && (lines.pins() & kGuarded) == kOutputs;

    for (int kick = 0; kick < 5; ++kick) {
        // Five half-timeouts make 2500 counts, well past the 1000-count limit, so staying
        // unexpired proves that the kicks restart the timer.
        qxbench::advanceClock((kTimeoutCounts / 2) * kCount);
        parts.watchdog->kick(status);
    }
    qxbench::deliverPendingInterrupts();
    const std::uint32_t aliveExpired = parts.watchdog->isExpired(status);
    std::printf("    kicked 5 times every %u us: expired %u, kick state %u\n", kTimeoutCounts / 2, aliveExpired,
                board.watchdog().kickState());
    ok = ok && aliveExpired == 0;

    // A full timeout since the last kick, which came right after the last advance.
    qxbench::advanceClock(kTimeoutCounts * kCount);
    qxbench::deliverPendingInterrupts();
    const std::uint32_t expired = parts.watchdog->isExpired(status);
    std::printf("    left alone for %u us: expired %u, pins 0x%X (safe states 0x%X), PFI 0x%X\n", kTimeoutCounts,
                expired, lines.pins() & kGuarded, kSafePins, lines.pfiPins() & 0x1);
    ok = ok && expired == 1 && (lines.pins() & kGuarded) == kSafePins && (lines.pfiPins() & 0x1) == 0x1;

    // The refusals expected here get their own statuses; in the shared one, -200678 would fail the
    // final check.
    tStatus2 write;
    const bool written = parts.port->writeLines(0x1, 0, write);
    tStatus2 start;
    parts.watchdog->setRunning(true, start);
    std::printf("    a static write of line 0: %s (status %d); starting the timer: status %d\n",
                written ? "written" : "refused", static_cast<int>(write.code), static_cast<int>(start.code));
    ok = ok && !written && write.code == -200678 && start.code == -200678;

    parts.handler->clearExpiration(status);
    const std::uint32_t cleared = parts.watchdog->isExpired(status);
    std::printf("    expiration cleared: expired %u, pins 0x%X, PFI 0x%X (line 2 is an input now)\n", cleared,
                lines.pins() & kGuarded, lines.pfiPins() & 0x1);
    ok = ok && cleared == 0 && (lines.pins() & 0x3) == kOutputs && (lines.pfiPins() & 0x1) == 0;
    // Writes high where the pin is low, so an accepted write is visible on the pin.
    const bool again = parts.port->writeLines(0x1, 0x1, status);
    std::printf("    line 0 written high again: %s, pins 0x%X: status %d\n", again ? "written" : "refused",
                lines.pins() & kGuarded, static_cast<int>(status.code));
    return ok && again && (lines.pins() & 0x1) == 0x1 && status.code == 0;
}

}  // namespace

bool runWatchdogDemo() {
    // Taken before anything is built; the matching count comes after the scopes below close, parts
    // before the wiring they use.
    const long long liveAtStart = qxbench::liveAllocations();
    std::printf("qxvexork-sim: the watchdog guarding port and PFI lines on the virtual board\n");
    bool ok = false;
    {
        qxtest::tWiredBoard wiring(qxtest::tBoardFamily::kZenk);
        tStatus2 status;
        wiring.load(status);
        wiring.attach(status);
        {
            tWatchdogParts parts;
            if (status.code == 0) build(parts, *wiring.bus(), wiring, status);
            std::printf("  bus, interrupt wiring, port, PFI lines and watchdog built: status %d\n",
                        static_cast<int>(status.code));
            if (status.code == 0) ok = run(wiring.board().board(), parts, status);
        }
    }
    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("  %s, %lld allocation(s) left\n",
                ok ? "the guarded pins took their safe states and came back" : "the watchdog misbehaved", left);
    // Leftover allocations fail the demo even when each pin check passed.
    return ok && left == 0;
}

}  // namespace qxsim
