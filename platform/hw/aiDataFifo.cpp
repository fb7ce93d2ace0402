/*
 * Models a sample FIFO between a producer that calls push() and a driver that reads the data
 * register. Each register read removes one sample, whatever its width. The sample size comes from
 * the data mode register if there is one, otherwise from setSampleBytes().
 */
#include <qx/hw/aiDataFifo.h>

namespace qxhw {

tAIDataFifo::tAIDataFifo(qxbench::tRegisterFile& file, std::uint64_t blockBase, std::size_t capacity, bool dataMode)
    : capacity_(capacity), hasDataMode_(dataMode) {
    // Kept as written (and stored): the stream circuit asks for the width on the clock's thread.
    if (dataMode)
        file.onWrite(blockBase + kDataMode, [this, &file](std::uint64_t at, std::uint8_t width, std::uint64_t value) {
            file.poke(at, width, value);
            const std::lock_guard guard(lock_);
            dataMode_ = static_cast<std::uint32_t>(value);
        });
    file.onRead(
        blockBase + kData, [this](std::uint64_t, std::uint8_t width) -> std::uint64_t { return readData(width); }, 4,
        2);
}

std::uint64_t tAIDataFifo::readData(std::uint8_t width) {
    std::uint32_t sample = 0;
    // pop() takes lock_ itself, so the lock is taken here only after it has returned. An empty
    // FIFO reads as 0, and only the counter tells that from a real zero sample.
    if (!pop(sample)) {
        const std::lock_guard guard(lock_);
        ++emptyReads_;
        return 0;
    }
    // A 2-byte read drops the upper half: 0x12345678 reads as 0x5678.
    return width == 2 ? (sample & 0xFFFF) : sample;
}

// Returns how many samples fitted, from the front: with a capacity of 4 and 3 held, a push of 3
// takes 1. The rest stays with the caller.
std::size_t tAIDataFifo::push(const std::uint32_t* samples, std::size_t count) {
    const std::lock_guard guard(lock_);
    std::size_t taken = 0;
    for (; taken < count && samples_.size() < capacity_; ++taken) samples_.push_back(samples[taken]);
    return taken;
}

bool tAIDataFifo::pop(std::uint32_t& sample) {
    const std::lock_guard guard(lock_);
    if (samples_.empty()) return false;
    sample = samples_.front();
    samples_.pop_front();
    return true;
}

void tAIDataFifo::clear() {
    const std::lock_guard guard(lock_);
    samples_.clear();
}

std::size_t tAIDataFifo::size() const {
    const std::lock_guard guard(lock_);
    return samples_.size();
}

bool tAIDataFifo::empty() const {
    const std::lock_guard guard(lock_);
    return samples_.empty();
}

std::size_t tAIDataFifo::capacity() const {
    const std::lock_guard guard(lock_);
    return capacity_;
}

// Samples beyond a lowered capacity are kept; push() takes nothing more until reads bring the size
// below it.
void tAIDataFifo::setCapacity(std::size_t capacity) {
    const std::lock_guard guard(lock_);
    capacity_ = capacity;
}

std::uint32_t tAIDataFifo::sampleBytes() const {
    const std::lock_guard guard(lock_);
    // A value from setSampleBytes() has no effect when the data mode register exists.
    if (!hasDataMode_) return sampleBytes_;
    return (dataMode_ & kWideSamples) != 0 ? 4 : 2;
}

void tAIDataFifo::setSampleBytes(std::uint32_t bytes) {
    const std::lock_guard guard(lock_);
    sampleBytes_ = bytes;
}

std::uint64_t tAIDataFifo::emptyReads() const {
    const std::lock_guard guard(lock_);
    return emptyReads_;
}

}  // namespace qxhw
