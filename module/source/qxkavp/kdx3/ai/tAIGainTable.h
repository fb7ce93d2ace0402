// The per-channel table of the FPGA front ends (Quenta, Malvora, Solvander): for each physical channel
// the gain code last programmed (0xFFFF before the first), which survives from one commit to the next
// so that unchanged gains need no settling, and whether the channel is still free in the list being
// programmed. One block of the platform allocator, taken at construction, so programming allocates
// nothing.
#pragma once

#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tAIGainTable {
public:
    static constexpr std::uint16_t kNoGain = 0xFFFF;

    tAIGainTable() = default;
    ~tAIGainTable();
    tAIGainTable(const tAIGainTable&) = delete;
    tAIGainTable& operator=(const tAIGainTable&) = delete;

    // count entries without gain; -50352 at the caller's source and line when memory is short (the
    // table then stays empty). Does nothing under an error.
    void allocate(std::uint32_t count, const nQXQuarl000::tReportSource& source, std::uint32_t line,
                  nQXHLOG100::tStatus2& status);
    bool isAllocated() const { return slots_ != nullptr; }
    std::uint32_t size() const { return count_; }
    bool contains(std::uint32_t channel) const { return channel < count_; }

    // Of a channel the table contains.
    std::uint16_t gain(std::uint32_t channel) const { return slots_[channel].gain; }
    // Stores the gain; whether it differed from the one stored.
    bool program(std::uint32_t channel, std::uint16_t gain);

    // The free-channel set of one programming: every channel, then those the list takes.
    void freeAll();
    void take(std::uint32_t channel) { slots_[channel].free = 0; }
    // The lowest channel still free; false when none is.
    bool lowestFree(std::uint32_t* channel) const;

private:
    struct tSlot {
        std::uint16_t gain;
        std::uint8_t free;
    };
    tSlot* slots_ = nullptr;
    std::uint32_t count_ = 0;
};

}  // namespace nQXVEXOP100
