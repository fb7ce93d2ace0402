/*
 * A bounded queue of samples, filled through a data register or push() and drained oldest first by
 * pop(). Each method takes the one lock, so the writing and draining sides may be on different
 * threads.
 */
#include <qx/hw/outputDataFifo.h>

namespace qxhw {

tOutputDataFifo::tOutputDataFifo(qxbench::tRegisterFile& file, std::uint64_t dataOffset, std::uint8_t width,
                                 std::size_t depth)
    : mask_(width == 2 ? 0xFFFFu : 0xFFFFFFFFu), depth_(depth) {
    file.onWrite(
        dataOffset,
        [this](std::uint64_t, std::uint8_t, std::uint64_t value) { push(static_cast<std::uint32_t>(value)); }, width);
}

bool tOutputDataFifo::push(std::uint32_t sample) {
    const std::lock_guard guard(lock_);
    // A full queue drops the new sample and keeps the older ones.
    if (samples_.size() >= depth_) {
        ++lost_;
        return false;
    }
    samples_.push_back(sample & mask_);
    return true;
}

// Returns fewer than count when the queue runs dry; the rest of the caller's array is left
// untouched.
std::size_t tOutputDataFifo::pop(std::uint32_t* samples, std::size_t count) {
    const std::lock_guard guard(lock_);
    std::size_t taken = 0;
    for (; taken < count && !samples_.empty(); ++taken) {
        samples[taken] = samples_.front();
        samples_.pop_front();
    }
    return taken;
}

void tOutputDataFifo::clear() {
    const std::lock_guard guard(lock_);
    samples_.clear();
}

std::size_t tOutputDataFifo::size() const {
    const std::lock_guard guard(lock_);
    return samples_.size();
}

bool tOutputDataFifo::empty() const {
    const std::lock_guard guard(lock_);
    return samples_.empty();
}

bool tOutputDataFifo::full() const {
    const std::lock_guard guard(lock_);
    return samples_.size() >= depth_;
}

std::size_t tOutputDataFifo::depth() const {
    const std::lock_guard guard(lock_);
    return depth_;
}

void tOutputDataFifo::setDepth(std::size_t depth) {
    const std::lock_guard guard(lock_);
    // Samples beyond a smaller depth are kept; pushes fail until enough have been popped.
    depth_ = depth;
}

std::uint64_t tOutputDataFifo::lostWrites() const {
    const std::lock_guard guard(lock_);
    return lost_;
}

std::vector<std::uint32_t> tOutputDataFifo::contents() const {
    const std::lock_guard guard(lock_);
    return {samples_.begin(), samples_.end()};
}

}  // namespace qxhw
