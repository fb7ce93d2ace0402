/*
 * Answers the byte-wide registers of a serial link by keeping what was written and reporting busy
 * for a fixed time after each start. No bits are shifted here: a data read returns whatever
 * setSerialDataIn() last placed. Control writes also drive the accessory signal on the digital
 * lines.
 */
#include <qx/bench/clock.h>
#include <qx/hw/praxLink.h>

namespace qxhw {

tPRAXLink::tPRAXLink(qxbench::tRegisterFile& file, std::uint64_t brdServices, std::uint64_t doBlock,
                     tDigitalLines& lines)
    : lines_(lines) {
    const auto byte = [](std::uint64_t value) { return static_cast<std::uint8_t>(value); };
    file.onWrite(
        brdServices + kSerialDataOut,
        [this, byte](std::uint64_t, std::uint8_t, std::uint64_t value) {
            const std::lock_guard guard(lock_);
            dataOut_ = byte(value);
        },
        1);
    file.onRead(
        brdServices + kSerialDataIn,
        [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
            const std::lock_guard guard(lock_);
            return dataIn_;
        },
        1);
    file.onWrite(
        brdServices + kControl,
        [this, byte](std::uint64_t, std::uint8_t, std::uint64_t value) { controlWritten(byte(value)); }, 1);
    file.onRead(
        brdServices + kControl, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return control(); }, 1);
    file.onWrite(
        brdServices + kOutputEnable,
        [this, byte](std::uint64_t, std::uint8_t, std::uint64_t value) {
            const std::lock_guard guard(lock_);
            outputEnable_ = byte(value);
        },
        1);
    file.onRead(
        brdServices + kOutputEnable, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return outputEnable(); },
        1);
    // Worked out at each read from the clock, so nothing has to clear the busy bit.
    file.onRead(
        brdServices + kStatus, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return busy() ? kBusy : 0; },
        1);
    file.onWrite(
        doBlock + kDIOEnable,
        [this, byte](std::uint64_t, std::uint8_t, std::uint64_t value) {
            const std::lock_guard guard(lock_);
            dioEnable_ = byte(value);
        },
        1);
}

void tPRAXLink::controlWritten(std::uint8_t value) {
    {
        const std::lock_guard guard(lock_);
        // The start bit is a command and is not kept, so it never reads back from the control
        // register.
        control_ = static_cast<std::uint8_t>(value & ~kStart);
        if ((value & kStart) != 0) {
            ++starts_;
            // A start during a running transfer counts as well and measures the busy time anew
            // from now.
            busyUntil_ = qxbench::clockNanoseconds() + kBusyNanoseconds;
        }
    }
    // Outside the link's lock: the lines settle under their own.
    lines_.setAccessorySignal((value & kClock) != 0);
}

void tPRAXLink::setSerialDataIn(std::uint8_t value) {
    const std::lock_guard guard(lock_);
    dataIn_ = value;
}

std::uint8_t tPRAXLink::serialDataOut() const {
    const std::lock_guard guard(lock_);
    return dataOut_;
}

std::uint8_t tPRAXLink::control() const {
    const std::lock_guard guard(lock_);
    return control_;
}

std::uint8_t tPRAXLink::outputEnable() const {
    const std::lock_guard guard(lock_);
    return outputEnable_;
}

std::uint8_t tPRAXLink::dioEnable() const {
    const std::lock_guard guard(lock_);
    return dioEnable_;
}

std::uint32_t tPRAXLink::starts() const {
    const std::lock_guard guard(lock_);
    return starts_;
}

bool tPRAXLink::busy() const {
    const std::lock_guard guard(lock_);
    // The comparison is strict: the link is already idle at the exact end time.
    return qxbench::clockNanoseconds() < busyUntil_;
}

}  // namespace qxhw
