/*
 * Plays a two-channel waveform through the virtual board's analog-output timer and checks what
 * reached each DAC. The samples of all passes are laid out in one interleaved list, which
 * tAOHelperWaveform programs through the helper and the accessor. A loop then advances the clock
 * one update interval at a time until the timer stops or a time limit is reached. The verdict
 * comes from the board's side: update count, underflows, terminal count, and each DAC's history
 * held against sample().
 */
#include "sim/outputDemo.h"

#include "support/tAOHelperWaveform.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3AOHelper.h"

#include <qx/bench/clock.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <cstdio>
#include <vector>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tOutputTimer;

constexpr std::uint32_t kChannels = 2;
const std::uint32_t kOrder[kChannels] = {1, 0};  // the FIFO's samples go to DAC 1, then DAC 0
constexpr std::uint32_t kUpdatesPerPass = 4;
constexpr std::uint32_t kPasses = 3;
// 4 updates in each of 3 passes make 12 updates, or 24 samples for the two channels.
constexpr std::uint32_t kUpdates = kUpdatesPerPass * kPasses;
constexpr std::uint32_t kInterval = 1000;  // ticks of 10 ns: a 100 kHz update clock

// Sample of position j at update n: a ramp on the first channel, its negative on the second.
std::int16_t sample(std::uint32_t j, std::uint32_t n) {
    // n counts on across the passes, from 0 to 11, so the ramp runs from 1000 to 12000. It fits 16
    // bits up to n = 31 (32000); more than 32 updates would need a smaller step.
    const auto ramp = static_cast<std::int16_t>(1000 * (n + 1));
    return j == 0 ? ramp : static_cast<std::int16_t>(-ramp);
}

}  // namespace

bool runOutputDemo() {
    const long long liveAtStart = qxbench::liveAllocations();
    std::printf("qxvexork-sim: a two-channel waveform through the virtual analog-output timing engine\n");
    bool ok = true;
    {
        qxhw::tVirtualKDX3Board board;
        tStatus2 status;
        // Each object is built on the one before it: the accessor on the AO block, the map on the
        // accessor, the helper on the map. They must stay declared in this order, so that they are
        // destroyed in reverse.
        nQXKDX3100::tDrevokKDX3BusAccessor accessor(board.kdx3(qxhw::tVirtualKDX3Board::kAOBlock), 0xAC, 0x58,
                                                    &status);
        nQXKDX3100::tAO map(&accessor, &status);
        nQXKDX3100::tKDX3AOHelper ao(&map);
        qxtest::tAOHelperWaveform waveform;
        waveform.updatesPerPass = kUpdatesPerPass;
        waveform.passes = kPasses;
        waveform.interval = kInterval;
        waveform.order.assign(kOrder, kOrder + kChannels);
        // Updates in the outer loop, channels in the inner one, giving 1000, -1000, 2000, -2000
        // and so on. By kOrder the positive values go to DAC 1 and the negative ones to DAC 0.
        for (std::uint32_t n = 0; n < kUpdates; ++n)
            for (std::uint32_t j = 0; j < kChannels; ++j) waveform.samples.push_back(sample(j, n));
        waveform.program(ao, accessor, status);
        std::printf("  %u updates of %u channels in %u passes committed, armed and started: status %d\n", kUpdates,
                    kChannels, kPasses, static_cast<int>(status.getCode()));
        const std::uint64_t started = qxbench::clockNanoseconds();
        // One step is 1000 ticks of 10 ns, or 10,000 ns, so 12 updates take roughly 120,000 ns.
        // The limit of one second of hand-clock time ends the loop if the timer never stops.
        while (board.aoTimer().running() && qxbench::clockNanoseconds() - started < 1000000000)
            qxbench::advanceClock(kInterval * tOutputTimer::kDefaultTickNanoseconds);
        const bool terminalCount =
            board.interrupts().pending(qxhw::tKDX3Group::kAO, tOutputTimer::kTerminalCountSource);
        std::printf("  %u updates in %llu ns, terminal count %s, %u underflow(s), the FIFO holds %zu samples\n",
                    board.aoTimer().updates(), static_cast<unsigned long long>(qxbench::clockNanoseconds() - started),
                    terminalCount ? "raised" : "missing", board.aoTimer().underflows(), board.aoFifo().size());
        ok = status.getCode() == 0 && terminalCount && board.aoTimer().updates() == kUpdates &&
             board.aoTimer().underflows() == 0;
        for (std::uint32_t j = 0; j < kChannels; ++j) {
            const std::vector<std::int16_t> history = board.aoChannels().history(kOrder[j]);
            std::printf("    DAC %u:", kOrder[j]);
            for (const std::int16_t code : history) std::printf(" %d", code);
            // The length is tested first, so the comparison cannot index past a short history, and
            // surplus samples count as wrong too.
            bool right = history.size() == kUpdates;
            for (std::uint32_t n = 0; right && n < kUpdates; ++n) right = history[n] == sample(j, n);
            std::printf("%s\n", right ? "" : "  (wrong)");
            ok = ok && right;
        }
    }
    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("  %s, %lld allocation(s) left\n",
                ok ? "every DAC took its samples in order" : "samples missing or wrong", left);
    return ok && left == 0;
}

}  // namespace qxsim
