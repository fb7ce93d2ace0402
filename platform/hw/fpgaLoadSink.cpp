/*
 * Collects a configuration stream arriving as 64-bit words and answers the done and configured
 * polls after set numbers of refusals.
 */
#include <qx/hw/fpgaLoadSink.h>

namespace qxhw {

void tFPGALoadSink::fpgaData(std::uint64_t word) {
    // Lowest byte first. The last word may bring padding, which image() cuts off at byteCount_.
    for (int i = 0; i < 8; ++i) received_.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
}

void tFPGALoadSink::fpgaStart(bool serial, std::uint32_t byteCount) {
    started_ = true;
    serial_ = serial;
    byteCount_ = byteCount;
    pollsLeft_ = donePolls_;
}

bool tFPGALoadSink::fpgaDone() {
    if (!started_ || received_.size() < byteCount_) return false;
    // Polls count down only after all bytes have arrived; kForever never counts down.
    if (pollsLeft_ != 0) {
        if (pollsLeft_ != kForever) --pollsLeft_;
        return false;
    }
    ++doneSeen_;
    return true;
}

bool tFPGALoadSink::fpgaConfigured() {
    ++configuredAsked_;
    if (configuredPollsLeft_ == 0) return true;
    if (configuredPollsLeft_ != kForever) --configuredPollsLeft_;
    return false;
}

std::vector<std::uint8_t> tFPGALoadSink::image() const {
    const std::size_t bytes = byteCount_ < received_.size() ? byteCount_ : received_.size();
    return {received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(bytes)};
}

}  // namespace qxhw
