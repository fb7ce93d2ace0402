/*
 * Drives an analog-input front end and its timing controller by hand through one finite scan on a
 * virtual board, then checks what reached host memory. runAcquisitionDemo loads the device,
 * attaches its interrupts and passes the subsystem to scan, which configures, commits, arms and
 * starts the primitives, then moves the bench clock forward and delivers pending interrupts at
 * each step. The result joins scan's sample comparison with an allocation count taken before the
 * device is built and again after it is gone.
 */
#include "sim/acquisitionDemo.h"

#include "support/catalogRecords.h"
#include "support/frontEndChannels.h"
#include "support/tAIHostStream.h"
#include "support/tBoardDevice.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/ai/tKDX3AISubsystem.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tInputTimer;

constexpr std::uint32_t kScans = 8;
constexpr std::uint32_t kChannels = 3;
constexpr std::uint32_t kInterval = 1000;  // ticks of 10 ns: a 100 kHz sample clock

// Counts the secondary calls; scan wants exactly one for the whole finite run.
class tTerminalCount : public nQXVEXOP100::iInputSC_TCHandler {
public:
    std::uint32_t handlePrimary() override { return 2; }
    void handleSecondary() override { ++calls; }
    int calls = 0;
};

bool scan(qxhw::tVirtualKDX3Board& board, nQXVEXOP100::tKDX3AISubsystem& ai, tStatus2& status) {
    qxtest::tAIHostStream host(board, 4 * kChannels * kScans, status);
    tTerminalCount terminalCount;
    nQXVEXOP100::tZenkAIScanningFrontEndPrimitive& frontEnd = *ai.frontEnd;
    nQXVEXOP100::tKDX3InputTimingControllerPrimitive& timing = *ai.timingController;
    // The controller is given a pointer to a local object, so the handler is cleared again before
    // scan returns.
    timing.setSC_TCHandler(&terminalCount, status);
    frontEnd.setConfiguration(qxtest::listOf({{1, 257}, {4, 257}, {6, 257}}), status);
    frontEnd.commit(status, 1);
    nQXVEXOR100::tInputTimingControllerConfig settings;
    settings.alternateStartMode = 0;
    settings.scanMode = 2;  // finite
    settings.scanCount = kScans;
    settings.siFirstCount = kInterval;
    settings.siReloadCount = kInterval;
    timing.setSettings(settings, status);
    timing.commit(status);
    // The front end is armed before the timing controller and the start comes last, so both are
    // armed when scanning begins.
    frontEnd.arm(status);
    timing.arm(status);
    timing.start(status);
    std::printf("  committed, armed and started: status %d\n", static_cast<int>(status.code));

    std::vector<std::uint32_t> entries;
    // Bypass words are left out, so entries[j] is the configuration word that goes with position j
    // of a scan.
    for (const auto& write : board.aiConfigFifo().program())
        if (write.kind != qxhw::tAIConfigFifo::tWrite::kBypassWord) entries.push_back(write.value);
    const std::uint64_t started = qxbench::clockNanoseconds();
    // At most 8 + 2 = 10 intervals pass, so an engine that never stops still ends the loop and is
    // reported as running.
    for (std::uint32_t n = 0; n < kScans + 2 && board.aiTimer().running(); ++n) {
        qxbench::advanceClock(kInterval * tInputTimer::kDefaultTickNanoseconds);
        qxbench::deliverPendingInterrupts();
    }
    const std::uint64_t samples = timing.getSampleCount(status);
    std::printf("  engine %s after %llu ns; terminal count handled %d time(s); sample count %llu\n",
                board.aiTimer().running() ? "still running" : "stopped",
                static_cast<unsigned long long>(qxbench::clockNanoseconds() - started), terminalCount.calls,
                static_cast<unsigned long long>(samples));
    // The sample count is compared with 8 scans, not with 24 channel values. The size test also
    // keeps entries[j] within bounds in the loop below.
    bool ok = status.code == 0 && entries.size() == kChannels && terminalCount.calls == 1 && samples == kScans;
    for (std::uint32_t n = 0; ok && n < kScans; ++n) {
        std::printf("    scan %u:", n);
        for (std::uint32_t j = 0; j < kChannels; ++j) {
            // Samples lie scan by scan: scan 2, entry 1 is at index 2 * 3 + 1 = 7.
            const std::uint32_t value = host.sample32(n * kChannels + j, status);
            const bool right = value == tInputTimer::defaultSample(entries[j], n);
            std::printf("  entry 0x%04X = 0x%08X%s", entries[j], value, right ? "" : " (wrong)");
            ok = ok && right;
        }
        std::printf("\n");
    }
    // A fresh status keeps an earlier error apart from the undo steps, which run even after a
    // failed check.
    tStatus2 undo;
    timing.stop(undo);
    timing.disarm(undo);
    frontEnd.disarm(undo);
    timing.uncommit(undo);
    frontEnd.uncommit(undo);
    timing.clearSC_TCHandler(undo);
    return ok && undo.code == 0;
}

}  // namespace

bool runAcquisitionDemo() {
    const long long liveAtStart = qxbench::liveAllocations();
    std::printf("qxvexork-sim: a finite three-channel scan through a Zenk board's analog-input subsystem\n");
    bool ok = false;
    {
        // The Zenk board device builds the bus, the interrupt wiring and the analog-input subsystem.
        qxtest::tBoardDevice device(qxtest::tBoardFamily::kZenk, {.deviceNumber = 60});
        tStatus2 status;
        device.load(status);
        device.attachInterrupts(status);
        auto* zenk = static_cast<nQXVEXOP100::tDrevokZenkDevice*>(device.device());
        nQXVEXOP100::tKDX3AISubsystem* ai = zenk != nullptr ? zenk->aiSubsystem : nullptr;
        std::printf("  Zenk board device with its interrupt wiring and analog-input subsystem: status %d\n",
                    static_cast<int>(status.code));
        // Nothing of a device that failed to build is used.
        if (status.code == 0 && ai != nullptr) ok = scan(device.board()->board(), *ai, status);
        tStatus2 detach;
        device.detachInterrupts(detach);
        device.destroy();
    }
    // Taken outside the block, when the device has been destroyed and the block's locals are gone.
    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("  %s, %lld allocation(s) left\n", ok ? "every sample in channel order" : "samples missing or wrong",
                left);
    return ok && left == 0;
}

}  // namespace qxsim
