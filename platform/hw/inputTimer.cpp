#include <qx/hw/inputTimer.h>

namespace qxhw {

namespace {
constexpr std::uint32_t kResetAll = 0x1;
}  // namespace

tInputTimer::tInputTimer(qxbench::tRegisterFile& file, std::uint64_t base) {
    file.onRead(base + kStatus1, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return readStatus(); });
    file.onWrite(base + kCommand, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        writeCommand(static_cast<std::uint32_t>(value));
    });
    file.onWrite(
        base + kReset,
        [this](std::uint64_t, std::uint8_t, std::uint64_t value) { writeReset(static_cast<std::uint32_t>(value)); },
        2);
}

void tInputTimer::setArmedAfterReads(std::uint32_t reads) {
    std::lock_guard<std::mutex> guard(lock_);
    delay_ = reads;
}

bool tInputTimer::armed() const {
    std::lock_guard<std::mutex> guard(lock_);
    return armed_;
}

std::uint32_t tInputTimer::readsSinceArm() const {
    std::lock_guard<std::mutex> guard(lock_);
    return reads_;
}

std::uint32_t tInputTimer::lastCommand() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lastCommand_;
}

void tInputTimer::attachConfigFifo(tAIConfigFifo* fifo) {
    std::lock_guard<std::mutex> guard(lock_);
    fifo_ = fifo;
}

std::uint32_t tInputTimer::readStatus() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!armed_) return 0;
    const bool shows = delay_ != kNever && reads_ >= delay_;
    ++reads_;
    return shows ? kArmed : 0;
}

// The FIFO is told after the timer's own lock is released: it has a lock of its own.
void tInputTimer::writeCommand(std::uint32_t value) {
    tAIConfigFifo* fifo = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        lastCommand_ = value;
        fifo = fifo_;
        if ((value & kArmCommand) != 0) {
            armed_ = true;
            reads_ = 0;
        }
    }
    if (fifo != nullptr && (value & kTakeProgram) != 0) fifo->takeStaged();
}

void tInputTimer::writeReset(std::uint32_t value) {
    tAIConfigFifo* fifo = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if ((value & kResetAll) != 0) armed_ = false;
        fifo = fifo_;
    }
    if (fifo != nullptr && (value & kDiscardProgram) != 0) fifo->discardStaged();
}

}  // namespace qxhw
