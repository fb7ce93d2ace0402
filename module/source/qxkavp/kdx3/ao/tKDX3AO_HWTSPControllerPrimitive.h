// Hardware-timed single-point analog output of the KDX3 AO block (status-push group 1): each update
// writes one 16-bit value per channel of the settings' channel order straight into that channel's
// direct-data register, sign-extended to the register's 32 bits.
#pragma once

#include "broker/brokerClass.h"
#include "qxkdx3/tAO.gen.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputHWTSPControllerPrimitive.h"

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3AO_HWTSPControllerPrimitive : public tKDX3OutputHWTSPControllerPrimitive {
public:
    QX_BROKER_CLASS(tKDX3AO_HWTSPControllerPrimitive, tKDX3OutputHWTSPControllerPrimitive)

    static constexpr std::uint32_t kStatusPushGroup = 1;
    // The block's direct-data registers, channels 0 to 15.
    static constexpr std::uint32_t kChannels = 16;

    // For the broker's factory: defaults only (see the base).
    tKDX3AO_HWTSPControllerPrimitive();
    // A missing AO map is reported as a missing timing controller is (-50004).
    tKDX3AO_HWTSPControllerPrimitive(iKDX3OutputTimingControllerPrimitive* timingController,
                                     nQXKDX3100::tOutTimer* outTimer, nQXKDX3100::tAO* ao,
                                     nQXKDX3100::tStatusPushMemoryManager* statusPush, tStatus2& status);

    // count updates of one 16-bit value per configured channel, in the channel order; the time-out is
    // not used (the supervisor waits between updates). After each update the pushed value is checked.
    // A cancel ends the write before the next update, or inside one, which is then not counted: the
    // kept hardware error, else -88709.
    std::uint32_t write(std::uint32_t count, std::uint32_t timeout, const void* data, const void* extra,
                        tStatus2& status) override;

    // The channel table first: a channel order that failed to allocate -50352; more than 16 entries,
    // or an entry above 15 (it has no direct-data register), -50150 and nothing else.
    void commit(tStatus2& status) override;
    // Also empties the channel table, which a writer still running then sees.
    void uncommit(tStatus2& status) override;

    std::uint32_t getChannelCount() const { return channelCount_.load(std::memory_order_acquire); }

private:
    nQXKDX3100::tAO* ao_;
    std::atomic<std::uint32_t> channelCount_;
    std::atomic<nQXKDX3100::tAO::tAO_Direct_Data_t*> channels_[kChannels];
};

}  // namespace nQXVEXOP100
