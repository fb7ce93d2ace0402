/*
 * Models a reboot control register whose progress is measured in reads. A write with the start bit
 * loads the poll countdown, later reads run it down, and the read that finds it at zero puts the
 * answer in the state field. Call setAnswer before the start, because a running countdown keeps
 * its old length.
 */
#include <qx/hw/bridgeReboot.h>

namespace qxhw {

namespace {
constexpr std::uint32_t kStateBits = 0x3;
constexpr std::uint32_t kStart = 0x1;
}  // namespace

tBridgeReboot::tBridgeReboot(qxbench::tRegisterFile& bar0) : bar_(bar0) {
    bar_.onRead(kRebootControl, [this](std::uint64_t, std::uint8_t) { return read(); });
    bar_.onWrite(kRebootControl, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        write(static_cast<std::uint32_t>(value));
    });
}

void tBridgeReboot::setAnswer(std::uint32_t state, std::uint32_t afterPolls) {
    answer_ = state & kStateBits;
    answerPolls_ = afterPolls;
}

void tBridgeReboot::setState(std::uint32_t state) {
    bar_.poke32(kRebootControl, (bar_.peek32(kRebootControl) & ~kStateBits) | (state & kStateBits));
}

void tBridgeReboot::setStateAfter(std::uint32_t state, std::uint32_t afterPolls) {
    settling_ = true;
    settleState_ = state & kStateBits;
    settlePollsLeft_ = afterPolls;
}

void tBridgeReboot::write(std::uint32_t value) {
    bar_.poke32(kRebootControl, value & ~kStateBits);
    rebooting_ = (value & kStart) != 0;
    if (!rebooting_) return;
    settling_ = false;
    ++started_;
    pollsLeft_ = answerPolls_;
}

std::uint32_t tBridgeReboot::read() {
    ++polls_;
    // A settle requested during a reboot starts counting at the first read after the answering
    // one.
    if (settling_ && !rebooting_) {
        if (settlePollsLeft_ == 0) {
            settling_ = false;
            setState(settleState_);
        } else if (settlePollsLeft_ != kForever) {
            --settlePollsLeft_;
        }
    }
    if (rebooting_) {
        // A count of 2 gives two reads without the answer; the third shows it.
        if (pollsLeft_ == 0) {
            rebooting_ = false;
            setState(answer_);
            if (onAnswer_) onAnswer_();
        } else if (pollsLeft_ != kForever) {
            --pollsLeft_;
        }
    }
    return bar_.peek32(kRebootControl);
}

}  // namespace qxhw
