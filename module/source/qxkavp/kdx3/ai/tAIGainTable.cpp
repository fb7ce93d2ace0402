/*
 * Allocation, gain store and free-channel search of the per-channel table: freeAll marks each slot
 * free, take clears the marks of the listed channels, and lowestFree then scans upwards for the
 * first one left.
 */
#include "source/qxkavp/kdx3/ai/tAIGainTable.h"

#include "qxquarl/status/statusCodes.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {

tAIGainTable::~tAIGainTable() { _memDelete(slots_); }

void tAIGainTable::allocate(std::uint32_t count, const nQXQuarl000::tReportSource& source, std::uint32_t line,
                            nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // The old block is released and both members emptied first, so a failed allocation leaves a
    // table that contains no channel.
    _memDelete(slots_);
    slots_ = nullptr;
    count_ = 0;
    // One slot at least, so that a row without channels still has a table (which contains none).
    const std::size_t slotCount = count != 0 ? count : 1;
    auto* slots = static_cast<tSlot*>(_memNewUsingCRT(sizeof(tSlot) * slotCount, 4, nullptr));
    if (slots == nullptr) {
        source.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, line);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) slots[i] = {kNoGain, 1};
    slots_ = slots;
    count_ = count;
}

// There is no range check: the caller must pass a channel for which contains is true.
bool tAIGainTable::program(std::uint32_t channel, std::uint16_t gain) {
    if (slots_[channel].gain == gain) return false;
    slots_[channel].gain = gain;
    return true;
}

void tAIGainTable::freeAll() {
    for (std::uint32_t i = 0; i < count_; ++i) slots_[i].free = 1;
}

bool tAIGainTable::lowestFree(std::uint32_t* channel) const {
    for (std::uint32_t i = 0; i < count_; ++i) {
        if (slots_[i].free != 0) {
            *channel = i;
            return true;
        }
    }
    return false;
}

}  // namespace nQXVEXOP100
