// The channel list a virtual board FPGA's analog input holds: the physical channels in the order their
// channel-order writes gave them, each with the gain code of the channel-configuration write that
// followed it. A clear-channel-order strobe empties it. Shared by the Quenta, Malvora and Solvander FPGAs.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace qxhw {

class tFpgaScanList {
public:
    // The gain of a channel whose configuration write has not come yet.
    static constexpr std::uint32_t kNoGain = 0xFFFFFFFF;

    struct tChannel {
        std::uint32_t channel;
        std::uint32_t gain;
        bool operator==(const tChannel&) const = default;
    };

    void clear();
    void addChannel(std::uint32_t channel);
    // The gain of the channel added last; ignored while the list is empty.
    void setGain(std::uint32_t gain);

    std::vector<tChannel> channels() const;
    // Clear strobes seen.
    std::uint32_t clears() const;

private:
    mutable std::mutex lock_;
    std::vector<tChannel> channels_;
    std::uint32_t clears_ = 0;
};

}  // namespace qxhw
