/*
 * Models the registers of a DMA bridge on top of a register file. Identity and capability values
 * are fixed at construction, while writes to interrupt control and to the word-buffer registers
 * change state guarded by lock_. The buffer address must be written before the buffer is switched
 * on, and the buffer armed after that, or raiseInterrupt refuses. An accepted interrupt is copied
 * to host memory, disarms the buffer and becomes pending; if enabled it is queued, and deliver()
 * checks the state again before calling the callback. The next arm write clears the pending state
 * and tells the arm listeners that the buffer is free.
 */
#include <qx/bench/dubBench.h>
#include <qx/bench/kernelLayer.h>
#include <qx/hw/drevokBridge.h>

#include <algorithm>

#include <vector>

namespace qxhw {

namespace {
// Identity and capability registers as a powered-up bridge shows them.
constexpr std::uint64_t kIdentityRegister = 0x00;
constexpr std::uint64_t kRevision = 0x04;
constexpr std::uint64_t kCapabilities = 0x0C;  // bits 16-19: log2 channel stride, 20-23: log2 channel count
constexpr std::uint64_t kPortCapabilities = 0x10;
constexpr std::uint64_t kFirstChannelBlockRegister = 0x1C;
constexpr std::uint64_t kWindowSizeRegister = 0x1090;  // log2 of the bridge register window
// Bits 16-19 hold 8, a channel stride of 256. Bits 20-23 are zero here so that the constructor can
// OR in the channel count.
constexpr std::uint32_t kCapabilitiesWithoutCount = 0x50089030;
constexpr std::uint32_t kWindowSizeLog2 = 16;

// Interrupt-control bits: enable, mask, and per source an on and an off bit.
constexpr std::uint32_t kEnable = 0x80000000;
constexpr std::uint32_t kMask = 0x40000000;
constexpr std::uint32_t kArmWordBuffer = 0x1;
// A write with an on or off bit is a command; the source bit is what sources_ remembers. Writing
// 0x20000000 therefore sets 0x01000000 in sources_, and 0x10000000 clears it.
struct tSourceBits {
    std::uint32_t on;
    std::uint32_t off;
    std::uint32_t source;
};
constexpr tSourceBits kSources[] = {
    {0x20000000, 0x10000000, 0x01000000},
    {0x08000000, 0x04000000, 0x02000000},
    {0x00000800, 0x00000400, 0x00000800},
    {0x00000200, 0x00000100, 0x00000200},
};

// Word-buffer control: status-area bytes in bits 0-9, word count in bits 10-15, bit 16 enables.
constexpr std::uint32_t kBufferOn = 0x10000;

// Rounds up: 8 and 6 both give 3, while 0 and 1 give 0. The constructor shifts the result back to
// tell powers of two from other counts.
std::uint32_t log2Of(std::uint32_t value) {
    std::uint32_t bits = 0;
    while ((std::uint32_t{1} << bits) < value) ++bits;
    return bits;
}
}  // namespace

tDrevokBridge::tDrevokBridge(qxbench::tRegisterFile& bar, std::uint32_t dmaChannels)
    : bar_(bar), dmaChannels_(dmaChannels) {
    const std::uint32_t countBits = log2Of(dmaChannels);
    // For 6 channels countBits is 3 and 1 << 3 is 8, not 6, so the count is reported. The limit of
    // 15 comes from the four-bit register field.
    if ((std::uint32_t{1} << countBits) != dmaChannels || countBits > 15)
        qxbench::reportFailure("a bridge cannot have %u DMA channels", dmaChannels);
    bar_.poke32(kIdentityRegister, kIdentity);
    bar_.poke32(kRevision, 0x08022918);
    // With 8 channels countBits is 3 and the register reads 0x50389030.
    bar_.poke32(kCapabilities, kCapabilitiesWithoutCount | ((countBits & 0xF) << 20));
    bar_.poke32(kPortCapabilities, 0x02090004);
    bar_.poke32(kFirstChannelBlockRegister, static_cast<std::uint32_t>(kFirstChannelBlock));
    bar_.poke32(kWindowSizeRegister, kWindowSizeLog2);
    for (std::uint64_t offset : {kIdentityRegister, kRevision, kCapabilities, kPortCapabilities,
                                 kFirstChannelBlockRegister, kWindowSizeRegister})
        bar_.readOnly(offset);

    bar_.onRead(kInterruptControl, [this](std::uint64_t, std::uint8_t) { return readInterruptControl(); });
    bar_.onWrite(kInterruptControl, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        writeInterruptControl(static_cast<std::uint32_t>(value));
    });
    bar_.onWrite(kWordBufferControl, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        writeWordBufferControl(static_cast<std::uint32_t>(value));
    });
    bar_.onWrite(
        kWordBufferAddress,
        [this](std::uint64_t, std::uint8_t, std::uint64_t value) { writeWordBufferAddress(value); }, 8);
}

// Queued deliveries capture this and are queued under the same pointer, so they are withdrawn
// before the object goes away.
tDrevokBridge::~tDrevokBridge() { qxbench::cancelInterrupts(this); }

// Reads say whether an interrupt is the board's: bit 31 while one is pending, bit 0 while the word
// buffer is armed, that is, holds no undelivered interrupt.
std::uint32_t tDrevokBridge::readInterruptControl() const {
    std::lock_guard<std::mutex> guard(lock_);
    return (pending_ ? kEnable : 0) | (armed_ ? kArmWordBuffer : 0);
}

// One write may carry several commands; they are applied in a fixed order under the lock, and
// their outside effects follow once it is released.
void tDrevokBridge::writeInterruptControl(std::uint32_t value) {
    bool raised = false;
    bool handedBack = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Compared with the state after the write, so that the line is queued on a change from
        // quiet to asserted and not again while it stays asserted.
        const bool wasAsserted = pending_ && enabled_;
        if ((value & kEnable) != 0) enabled_ = true;
        // Tested after the enable bit, so mask wins when a write carries both. The off bits below
        // win over the on bits in the same way.
        if ((value & kMask) != 0) enabled_ = false;
        for (const tSourceBits& bits : kSources) {
            if ((value & bits.on) != 0) sources_ |= bits.source;
            if ((value & bits.off) != 0) sources_ &= ~bits.source;
        }
        // The driver has read the last interrupt's words: the buffer is free for the next one.
        if ((value & kArmWordBuffer) != 0) {
            armed_ = true;
            pending_ = false;
            handedBack = true;
        }
        // True when an enable write uncovers an interrupt that was raised while masked. An arm
        // write has just cleared pending_, so it gives false.
        raised = !wasAsserted && pending_ && enabled_;
    }
    if (raised) assertLine();
    if (!handedBack) return;
    // lock_ is free by now, so a listener may call raiseInterrupt at once. The listener lock is
    // recursive, which lets a listener cause a further arm write on the same thread.
    std::lock_guard<std::recursive_mutex> listeners(listenerLock_);
    for (auto& entry : armListeners_) entry.second();
}

// A value of 0x11020 switches the buffer on with 4 words and 32 status bytes.
void tDrevokBridge::writeWordBufferControl(std::uint32_t value) {
    bar_.poke32(kWordBufferControl, value);
    std::lock_guard<std::mutex> guard(lock_);
    bufferOn_ = (value & kBufferOn) != 0;
    // Each control write disarms, even one that leaves the buffer on, so the arm bit has to be
    // written afterwards.
    armed_ = false;
    if (bufferOn_) {
        // Latched here: an address written later has no effect on raiseInterrupt until the buffer
        // is switched on again.
        bufferAddress_ = storedAddress_;
        wordCount_ = (value >> 10) & 0x3F;
        statusBytes_ = value & 0x3FF;
    }
}

// The buffer's bus address is one 64-bit register; the bridge takes it when the buffer is switched on.
void tDrevokBridge::writeWordBufferAddress(std::uint64_t value) {
    bar_.poke(kWordBufferAddress, 8, value);
    std::lock_guard<std::mutex> guard(lock_);
    storedAddress_ = value;
}

bool tDrevokBridge::interruptEnabled() const {
    std::lock_guard<std::mutex> guard(lock_);
    return enabled_;
}
std::uint32_t tDrevokBridge::enabledSources() const {
    std::lock_guard<std::mutex> guard(lock_);
    return sources_;
}
bool tDrevokBridge::interruptPending() const {
    std::lock_guard<std::mutex> guard(lock_);
    return pending_;
}
// Unlike interruptPending, this is false for an interrupt that waits behind the mask.
bool tDrevokBridge::interruptAsserted() const {
    std::lock_guard<std::mutex> guard(lock_);
    return pending_ && enabled_;
}
bool tDrevokBridge::wordBufferOn() const {
    std::lock_guard<std::mutex> guard(lock_);
    return bufferOn_;
}
// The latched address, which can differ from the one last written to the register.
std::uint64_t tDrevokBridge::wordBufferAddress() const {
    std::lock_guard<std::mutex> guard(lock_);
    return bufferAddress_;
}
std::uint32_t tDrevokBridge::wordCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return wordCount_;
}
std::uint32_t tDrevokBridge::statusAreaBytes() const {
    std::lock_guard<std::mutex> guard(lock_);
    return statusBytes_;
}
bool tDrevokBridge::wordBufferArmed() const {
    std::lock_guard<std::mutex> guard(lock_);
    return armed_;
}

void tDrevokBridge::setInterruptCallback(std::function<void()> callback) {
    std::lock_guard<std::mutex> guard(lock_);
    callback_ = std::move(callback);
}

std::uint64_t tDrevokBridge::addArmListener(std::function<void()> listener) {
    std::lock_guard<std::recursive_mutex> listeners(listenerLock_);
    // Tokens come from a counter that is not wound back on removal, so an old token does not match
    // a newer listener.
    const std::uint64_t token = nextListener_++;
    armListeners_.emplace_back(token, std::move(listener));
    return token;
}

// Waits while another thread is running the listeners. An unknown token removes nothing.
void tDrevokBridge::removeArmListener(std::uint64_t token) {
    std::lock_guard<std::recursive_mutex> listeners(listenerLock_);
    armListeners_.erase(std::remove_if(armListeners_.begin(), armListeners_.end(),
                                       [token](const auto& entry) { return entry.first == token; }),
                        armListeners_.end());
}

void tDrevokBridge::assertLine() {
    qxbench::queueInterrupt(this, [this] { return deliver(); });
}

// A level: what was masked or handed back before the queue reached it is not delivered.
bool tDrevokBridge::deliver() {
    std::function<void()> callback;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!pending_ || !enabled_) return false;
        // Copied so that the callback runs without lock_; it can then read and write interrupt
        // control, which takes the same lock.
        callback = callback_;
    }
    if (callback) callback();
    return true;
}

// Returns false, with armed_ and pending_ unchanged, when the buffer is off or unarmed, the data
// does not fit or a DMA write fails. A masked interrupt still returns true and stays pending until
// it is enabled or handed back.
bool tDrevokBridge::raiseInterrupt(std::span<const std::uint32_t> words, std::span<const std::uint16_t> statusWords) {
    bool raised = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!bufferOn_ || !armed_) return false;
        // The first limit counts 32-bit words, the second counts bytes: 3 status words need 6
        // status bytes.
        if (words.size() > wordCount_ || statusWords.size_bytes() > statusBytes_) {
            qxbench::reportFailure("an interrupt of %zu words and %zu status bytes does not fit a word buffer of "
                                   "%u words and %u status bytes",
                                   words.size(), statusWords.size_bytes(), wordCount_, statusBytes_);
            return false;
        }
        // Little-endian in host memory, as the bridge writes them.
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t word : words)
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        if (!bytes.empty() && !qxbench::dmaWrite(bufferAddress_, bytes.data(), bytes.size())) return false;
        bytes.clear();
        for (std::uint16_t word : statusWords)
            for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        // The status area follows the room for all wordCount_ words, not the words sent. With a
        // count of 4 it starts 16 bytes in, even if one word was written.
        if (!bytes.empty() && !qxbench::dmaWrite(bufferAddress_ + 4 * wordCount_, bytes.data(), bytes.size()))
            return false;
        const bool wasAsserted = pending_ && enabled_;
        // Set after both DMA writes succeeded, so a pending interrupt has its data in memory. A
        // second raise is refused until the driver arms the buffer again.
        armed_ = false;
        pending_ = true;
        raised = !wasAsserted && enabled_;
    }
    if (raised) assertLine();
    return true;
}

}  // namespace qxhw
