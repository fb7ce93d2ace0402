// An analog-output task on a bound virtual Zenk board (tBoundBoardTask): the output timing supervisor
// over the driver's AOTiming pool under kTimingKey in the map, with its settings, the board's DACs,
// and the hand clock moved by whole update periods with the interrupts it raised delivered.
//
//     timingSettings_->config = waveform(12, {1, 0});
//     ... timing_->initialize(&*timingSettings_, &owner_, status); ... updates(3);
//     EXPECT_EQ(dacs().history(1), ...);
#pragma once

#include "support/tBoundBoardTask.h"

#include "source/qxkavr/kdx3/output/tOutputTimingControllerSupervisor.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/hw/outputTimer.h>

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace qxtest {

class tBoundAnalogOutputTask : public tBoundBoardTask {
public:
    static constexpr std::uint32_t kInterval = 100;  // timebase ticks per update
    static constexpr std::uint64_t kPeriod = kInterval * qxhw::tOutputTimer::kDefaultTickNanoseconds;
    static constexpr std::uint32_t kTimingKey = 1;

protected:
    void SetUp() override {
        tBoundBoardTask::SetUp();
        dacs().clearHistories();  // the calibration words the DACs took at load
        timingSettings_.emplace();
        timingSettings_->params.identifier = bound_->identifier("AOTiming", 0);
        timing_.emplace();
        map_.add(kTimingKey, &*timing_);
    }
    void TearDown() override {
        timing_.reset();
        timingSettings_.reset();
        tBoundBoardTask::TearDown();
    }

    // A run of the given updates over the channel order, one buffer, an update every interval ticks.
    static nQXVEXOR100::tOutputTimingControllerConfig
    waveform(std::uint32_t updates, std::initializer_list<std::uint32_t> order, std::uint32_t interval = kInterval) {
        nQXVEXOR100::tOutputTimingControllerConfig config;
        config.updateInterval = interval;
        config.firstUpdateInterval = interval;
        config.updateCount = updates;
        config.secondUpdateCount = updates;
        config.bufferCount = 1;
        for (std::uint32_t channel : order) config.channelOrder.append(channel);
        return config;
    }
    // Moves the hand clock by n update periods, delivering what each raised.
    static void updates(std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i) {
            qxbench::advanceClock(kPeriod);
            qxbench::deliverPendingInterrupts();
        }
    }

    qxhw::tAOChannels& dacs() { return board().aoChannels(); }

    std::optional<nQXVEXOR100::tOutputTimingControllerSettings> timingSettings_;
    std::optional<nQXVEXOR100::tOutputTimingControllerSupervisor> timing_;
};

}  // namespace qxtest
