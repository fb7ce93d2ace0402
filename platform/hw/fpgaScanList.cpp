/*
 * Records scan-list channels in order under one lock, and counts how often the list was cleared.
 */
#include <qx/hw/fpgaScanList.h>

namespace qxhw {

void tFpgaScanList::clear() {
    const std::lock_guard guard(lock_);
    channels_.clear();
    ++clears_;
}

void tFpgaScanList::addChannel(std::uint32_t channel) {
    const std::lock_guard guard(lock_);
    channels_.push_back({channel, kNoGain});
}

void tFpgaScanList::setGain(std::uint32_t gain) {
    const std::lock_guard guard(lock_);
    // The gain goes to the channel added last, so it must follow its addChannel; without a channel
    // it is dropped.
    if (!channels_.empty()) channels_.back().gain = gain;
}

std::vector<tFpgaScanList::tChannel> tFpgaScanList::channels() const {
    const std::lock_guard guard(lock_);
    return channels_;
}

std::uint32_t tFpgaScanList::clears() const {
    const std::lock_guard guard(lock_);
    return clears_;
}

}  // namespace qxhw
