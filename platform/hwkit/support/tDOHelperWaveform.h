// A correlated digital-output run programmed through the DO block's out-timer helper, in the order
// the output timing controller's commit, arm and start use it: the out-timer reset, stop at the
// buffer's terminal count, a single pass of as many updates as there are words, the FIFO feeding the
// updates; then the words go into the CDO FIFO (by whoever the caller hands in: the DO map's FIFO
// data register, or the correlated-output FIFO primitive), the update interval is loaded, the
// counters armed and a software start given. Free of the test framework, so that the demo uses it too.
#pragma once

#include "qxkdx3/iKDX3BusAccessor.h"
#include "qxkdx3/tKDX3OutTimerHelper.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qxtest {

struct tDOHelperWaveform {
    std::uint32_t interval = 1000;  // timebase ticks per update
    std::vector<std::uint32_t> words;

    // fill writes the words into the CDO FIFO.
    void program(nQXKDX3100::tKDX3OutTimerHelper& timer, nQXKDX3100::iKDX3BusAccessor& accessor,
                 const std::function<void(const std::vector<std::uint32_t>&, nQXHLOG100::tStatus2&)>& fill,
                 nQXHLOG100::tStatus2& status) const {
        const auto count = static_cast<std::uint32_t>(words.size());
        timer.beginConfiguration(status);
        timer.resetTimer(status);
        timer.programModeBits(1, 0, 0, 0, 0, status);  // Mode_1 bit 16: stop at the terminal count
        timer.loadBC(1, status);
        timer.loadUC(count, count, status);
        timer.programFIFOMode(1, 0, 0, status);  // Mode_2 bit 29: the FIFO feeds the updates
        timer.endConfiguration();
        fill(words, status);
        accessor.flush();
        timer.loadUI(2, interval, status);
        timer.reloadUC(status);
        timer.armBC = timer.armUC = timer.armUI = 1;
        timer.arm(status);
        timer.timer->Command_1_Register.writeRegister(1, &status);
        accessor.flush();
    }
};

}  // namespace qxtest
