/*
 * Runs two checks on one virtual board, with one register map over its digital-input block and
 * another over its output block. Input lines are toggled first, and each edge is polled, compared
 * and acknowledged. Then the output engine is given its words and the bench clock is stepped while
 * a callback records the pins. The board, accessors and maps live in an inner scope, declared so
 * that each map is destroyed before its accessor and the board goes last; the allocation count is
 * compared once that scope has closed.
 */
#include "sim/dioDemo.h"

#include "support/tDOHelperWaveform.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3DIHelper.h"
#include "qxkdx3/tKDX3DOHelper.h"

#include <qx/bench/clock.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tOutputTimer;
using qxhw::tVirtualKDX3Board;

constexpr std::uint32_t kWatched = 0x3;                 // port lines 0 and 1
constexpr std::uint32_t kCorrelated = 0x0000FF00;       // lines 8-15
constexpr std::uint32_t kInterval = 1000;               // ticks of 10 ns: a 100 kHz update clock
const std::uint32_t kToggles[] = {0x1, 0x3, 0x2, 0x0};  // levels of lines 0 and 1, one change each
// The words differ from one another and stay within bits 8-15, so a lost, repeated or swapped word
// shows up in the comparison with the pins.
const std::uint32_t kWords[] = {0x1100, 0x2200, 0x4400, 0x8800, 0xFF00};

// One change as the polling read takes it: the status shows bit 0, the port value is the sample,
// 1 acknowledges it (2 as well when the status shows a change error). False when no change came.
bool takeChange(nQXKDX3100::tDI& di, std::uint32_t& sample, bool& changeError, tStatus2& status) {
    const std::uint32_t changed = di.DI_ChangeDetectStatusRegister.readField(0, &status);
    // Leaves sample and changeError as the caller set them, which is why both callers start them
    // at 0 and false.
    if ((changed & 0x1) == 0) return false;
    // The port is read before the acknowledge, while the change it belongs to is still pending.
    sample = di.Static_Digital_Input_Register.readField(0, &status);
    di.DI_ChangeDetectIRQ_Register.writeRegister(1, &status);
    // The status is read afresh after the acknowledge; the error bit of the first read is not
    // used.
    changeError = (di.DI_ChangeDetectStatusRegister.readField(0, &status) & 0x2) != 0;
    if (changeError) di.DI_ChangeDetectIRQ_Register.writeRegister(2, &status);
    return true;
}

bool runChanges(tVirtualKDX3Board& board, nQXKDX3100::tDI& di, tStatus2& status) {
    nQXKDX3100::tKDX3DIHelper helper(&di);
    // The mask goes in twice, for rising and for falling edges. With only one of them, two of the
    // four toggles would go unnoticed.
    helper.programChangeDetection(kWatched, kWatched, 0, 0, status);
    std::printf("  lines 0 and 1 watched for rising and falling edges: status %d\n",
                static_cast<int>(status.getCode()));
    bool ok = status.getCode() == 0;
    for (const std::uint32_t levels : kToggles) {
        board.lines().driveLines(kWatched, levels);
        std::uint32_t sample = 0;
        bool changeError = false;
        const bool changed = takeChange(di, sample, changeError, status);
        const std::uint32_t latched = di.DI_ChangeDetectLatchedDI_Register.readField(0, &status);
        std::printf("    lines 1..0 driven to %u%u: %s, sample 0x%08X, latched lines 0x%X%s\n", (levels >> 1) & 1,
                    levels & 1, changed ? "change" : "no change", sample, latched,
                    changeError ? ", change error" : "");
        // The sample is masked to the watched lines, so the levels of other port lines don't
        // matter. The latched value only has to be non-zero; its bits are printed, not compared.
        ok = ok && changed && !changeError && (sample & kWatched) == levels && latched != 0;
    }
    // An edge on a line nobody watches is no change.
    board.lines().driveLines(0x4, 0x4);
    std::uint32_t sample = 0;
    bool changeError = false;
    const bool unwatched = takeChange(di, sample, changeError, status);
    std::printf("    line 2 driven high: %s\n", unwatched ? "change (wrong)" : "no change");
    board.lines().driveLines(0x4, 0);
    helper.programChangeDetection(0, 0, 0, 0, status);
    return ok && !unwatched && status.getCode() == 0;
}

bool runCorrelatedOutput(tVirtualKDX3Board& board, nQXKDX3100::tDO& map, nQXKDX3100::iKDX3BusAccessor& accessor,
                         tStatus2& status) {
    map.Static_Digital_Output_Register.setRegister(0x000000F0, &status);
    map.Static_Digital_Output_Register.flush(&status, false);
    map.DO_Mask_Enable_Register.setRegister(kCorrelated, &status);
    map.DO_Mask_Enable_Register.flush(&status, false);
    map.DIO_Direction_Register.setRegister(kCorrelated | 0xF0, &status);
    map.DIO_Direction_Register.flush(&status, false);
    nQXKDX3100::tKDX3DOHelper helper(&map);
    qxtest::tDOHelperWaveform waveform;
    waveform.interval = kInterval;
    waveform.words.assign(std::begin(kWords), std::end(kWords));
    const auto count = static_cast<std::uint32_t>(waveform.words.size());
    // The FIFO write is handed over as a callback, which leaves its place in the programming
    // sequence to the waveform helper; the callback only says how the words are written, one
    // register write each, in order.
    waveform.program(
        helper.outTimer, accessor,
        [&map](const std::vector<std::uint32_t>& words, tStatus2& fillStatus) {
            for (const std::uint32_t word : words) map.CDO_FIFO_Data_Register.writeRegister(word, &fillStatus);
        },
        status);
    std::printf("  lines 8-15 correlated, lines 4-7 static outputs, %u words committed and started: status %d\n",
                count, static_cast<int>(status.getCode()));
    bool ok = status.getCode() == 0;
    std::vector<std::uint32_t> pins;
    // The callback holds a reference to the local pins vector, so it has to be removed before this
    // function returns.
    board.doTimer().onUpdate([&board, &pins] { pins.push_back(board.lines().pins()); });
    const std::uint64_t started = qxbench::clockNanoseconds();
    // The second condition ends the loop after 1,000,000,000 ns of bench time if the timer never
    // stops. Each step is one update interval, 10,000 ns, so five words stay far below the limit.
    while (board.doTimer().running() && qxbench::clockNanoseconds() - started < 1000000000)
        qxbench::advanceClock(kInterval * tOutputTimer::kDefaultTickNanoseconds);
    board.doTimer().onUpdate({});
    std::printf("    pins per update:");
    for (const std::uint32_t value : pins) std::printf(" 0x%08X", value);
    std::printf("\n");
    // The size is checked first because the loop indexes pins up to count. Each value must equal
    // its word plus the static lines, so 0x1100 has to read 0x11F0; all 32 bits are compared, and
    // any other line reading high fails the check.
    ok = ok && pins.size() == count;
    for (std::uint32_t n = 0; ok && n < count; ++n) ok = pins[n] == (kWords[n] | 0xF0);
    return ok;
}

}  // namespace

bool runDIODemo() {
    const long long liveAtStart = qxbench::liveAllocations();
    std::printf("qxvexork-sim: change detection and correlated output on the virtual digital lines\n");
    bool ok = true;
    {
        tVirtualKDX3Board board;
        tStatus2 status;
        nQXKDX3100::tDrevokKDX3BusAccessor diAccessor(board.kdx3(tVirtualKDX3Board::kDIBlock), 0x80, 0x04, &status);
        nQXKDX3100::tDI di(&diAccessor, &status);
        nQXKDX3100::tDrevokKDX3BusAccessor doAccessor(board.kdx3(tVirtualKDX3Board::kDOBlock), 0x84, 0x00, &status);
        nQXKDX3100::tDO map(&doAccessor, &status);
        ok = runChanges(board, di, status);
        ok = runCorrelatedOutput(board, map, doAccessor, status) && ok;
    }
    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("  %s, %lld allocation(s) left\n",
                ok ? "every toggle gave its change and every word reached the pins" : "changes or words missing",
                left);
    return ok && left == 0;
}

}  // namespace qxsim
