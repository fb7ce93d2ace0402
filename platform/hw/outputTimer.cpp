#include <qx/bench/clock.h>
#include <qx/hw/outputTimer.h>

namespace qxhw {

namespace {
constexpr std::uint32_t kResetAll = 0x1;
}  // namespace

tOutputTimer::tOutputTimer(qxbench::tRegisterFile& file, std::uint64_t base) {
    file.onRead(base + kStatus1, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return readStatus(); });
    file.onWrite(base + kCommand1, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        writeCommand(static_cast<std::uint32_t>(value));
    });
    file.onWrite(
        base + kReset,
        [this](std::uint64_t, std::uint8_t, std::uint64_t value) { writeReset(static_cast<std::uint32_t>(value)); },
        2);
    clockToken_ = qxbench::addClockListener([this](std::uint64_t now) { clockMoved(now); });
}

tOutputTimer::~tOutputTimer() { qxbench::removeClockListener(clockToken_); }

void tOutputTimer::setArmedAfterReads(std::uint32_t reads) {
    std::lock_guard<std::mutex> guard(lock_);
    delay_ = reads;
}

void tOutputTimer::setFIFOState(std::uint32_t bits) {
    std::lock_guard<std::mutex> guard(lock_);
    fifoState_ = bits & kFIFOStateBits;
}

void tOutputTimer::setUpdatePeriod(std::uint64_t nanoseconds) {
    std::lock_guard<std::mutex> guard(lock_);
    period_ = nanoseconds;
    nextUpdate_ = qxbench::clockNanoseconds() + nanoseconds;
}

void tOutputTimer::onUpdate(std::function<void()> listener) {
    std::lock_guard<std::mutex> guard(lock_);
    listener_ = std::move(listener);
}

bool tOutputTimer::armed() const {
    std::lock_guard<std::mutex> guard(lock_);
    return armed_;
}

std::uint32_t tOutputTimer::updates() const {
    std::lock_guard<std::mutex> guard(lock_);
    return updates_;
}

std::uint32_t tOutputTimer::statusReads() const {
    std::lock_guard<std::mutex> guard(lock_);
    return statusReads_;
}

std::uint32_t tOutputTimer::readStatus() {
    std::lock_guard<std::mutex> guard(lock_);
    ++statusReads_;
    std::uint32_t status = fifoState_;
    if (armed_) {
        if (delay_ != kNever && reads_ >= delay_) status |= kArmed;
        ++reads_;
    }
    return status;
}

void tOutputTimer::writeCommand(std::uint32_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    if ((value & ~kArmBits) != 0) return;  // a load or reload strobe
    armed_ = true;
    reads_ = 0;
    nextUpdate_ = qxbench::clockNanoseconds() + period_;
}

void tOutputTimer::writeReset(std::uint32_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    if ((value & kResetAll) != 0) armed_ = false;
}

void tOutputTimer::clockMoved(std::uint64_t now) {
    std::uint32_t due = 0;
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!armed_ || period_ == 0) return;
        while (now >= nextUpdate_) {
            ++due;
            nextUpdate_ += period_;
        }
        updates_ += due;
        listener = listener_;
    }
    if (listener)
        for (std::uint32_t i = 0; i < due; ++i) listener();
}

}  // namespace qxhw
