// An analog-output waveform programmed through the AO block's programming helpers, in the order the
// output timing controller's commit, arm and start use them: the out-timer reset, stop at the buffer's
// terminal count, A updates per pass in N passes, the FIFO feeding the updates, the channel order, the
// samples written into the AO FIFO (16 bits each, position by position), the update interval loaded,
// the counters armed and a software start. It stands in for the output timing controller where a test
// or the demo wants the engine run by the driver's own register sequences. Free of the test framework.
#pragma once

#include "qxkdx3/iKDX3BusAccessor.h"
#include "qxkdx3/tKDX3AOHelper.h"

#include <cstdint>
#include <vector>

namespace qxtest {

struct tAOHelperWaveform {
    std::uint32_t updatesPerPass = 4;
    std::uint32_t passes = 3;
    std::uint32_t interval = 1000;  // timebase ticks per update
    std::vector<std::uint32_t> order;
    std::vector<std::int16_t> samples;  // update by update, one per position of the order

    void program(nQXKDX3100::tKDX3AOHelper& ao, nQXKDX3100::iKDX3BusAccessor& accessor,
                 nQXHLOG100::tStatus2& status) const {
        nQXKDX3100::tKDX3OutTimerHelper& timer = ao.outTimer;
        timer.beginConfiguration(status);
        timer.resetTimer(status);
        timer.programModeBits(1, 0, 0, 0, 0, status);  // Mode_1 bit 16: stop at the terminal count
        timer.loadBC(passes, status);
        timer.loadUC(updatesPerPass, updatesPerPass, status);
        timer.programFIFOMode(1, 0, 0, status);  // Mode_2 bit 29: the FIFO feeds the updates
        timer.endConfiguration();
        timer.timer->Output_Control_Register.setRegister(static_cast<std::uint16_t>((order.size() - 1) << 8),
                                                         &status);
        timer.timer->Output_Control_Register.flush(&status, false);
        nQXVEXOR100::nQXADUB000::tVector<std::uint32_t> channels;
        channels._insert(0, order.size());
        for (std::size_t j = 0; j < order.size(); ++j) channels.data()[j] = order[j];
        ao.writeChannelOrder(channels, status);
        for (const std::int16_t sample : samples) accessor.write16(0x58, static_cast<std::uint16_t>(sample), &status);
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
