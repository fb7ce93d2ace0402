/*
 * Models a DMA channel that scatters a byte stream over host buffers described by a chain of links
 * in host memory. A start command loads the first link, transfer() then fills buffer entries one
 * after another, and a stop, a reached boundary or the end of the run queues an event word. Queued
 * words go to the bridge as interrupts when the clock moves or the bridge is re-armed. lock_
 * guards the run and the queue, deliveryLock_ the sending.
 */
#include <qx/bench/clock.h>
#include <qx/bench/kernelLayer.h>
#include <qx/hw/bridgeDMAChannel.h>

#include <array>
#include <cstring>

namespace qxhw {

namespace {
constexpr std::uint32_t kStart = 1;
constexpr std::uint32_t kStartWithFlag = 5;
constexpr std::uint32_t kStop = 2;
constexpr std::uint32_t kDMAWord = 0x10000000;
// A link starts with the size of the next link at byte 0 and its address at byte 8; entries
// follow.
constexpr std::uint32_t kHeaderBytes = 16;
// A buffer entry holds its byte count at 0 and its address at 8. Bit 31 of the second word marks a
// shorter register write instead.
constexpr std::uint32_t kBufferEntryBytes = 16;
constexpr std::uint32_t kRegisterWriteBytes = 8;
constexpr std::uint32_t kRegisterWrite = 0x80000000;
constexpr std::uint64_t kChannelStride = 0x100;
}  // namespace

tBridgeDMAChannel::tBridgeDMAChannel(qxbench::tRegisterFile& bar, tDrevokBridge& bridge, std::uint32_t channel)
    : bar_(bar), bridge_(bridge), channel_(channel),
      block_(tDrevokBridge::kFirstChannelBlock + kChannelStride * channel) {
    bar_.onWrite(block_ + kCommand, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        writeCommand(static_cast<std::uint32_t>(value));
    });
    bar_.onRead(block_ + kStatus,
                [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return running() ? kRunning : 0; });
    bar_.readOnly(block_ + kStatus);
    bar_.readOnly(block_ + kCurrentAddress, 8);
    clockToken_ = qxbench::addClockListener([this](std::uint64_t) { deliverWords(); });
    // A word refused earlier gets its next chance as soon as the bridge is armed again, without
    // waiting for the clock.
    armToken_ = bridge_.addArmListener([this] { deliverWords(); });
}

tBridgeDMAChannel::~tBridgeDMAChannel() {
    // Both listeners captured this object and must be removed before it goes.
    bridge_.removeArmListener(armToken_);
    qxbench::removeClockListener(clockToken_);
}

bool tBridgeDMAChannel::running() const {
    std::lock_guard<std::mutex> guard(lock_);
    return running_;
}

std::uint64_t tBridgeDMAChannel::bytesWritten() const {
    std::lock_guard<std::mutex> guard(lock_);
    return written_;
}

std::uint64_t tBridgeDMAChannel::boundary() const {
    std::lock_guard<std::mutex> guard(lock_);
    return boundary_;
}

void tBridgeDMAChannel::writeCommand(std::uint32_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    if (value == kStart || value == kStartWithFlag) {
        // The link registers are read only now, so the driver must write them before the command.
        linkAddress_ = bar_.peek(block_ + kFirstLinkAddress, 8);
        linkSize_ = bar_.peek32(block_ + kFirstLinkSize);
        entryOffset_ = kHeaderBytes;
        // A size of 0 with 0 used counts as used up, so the first transfer() fetches an entry from
        // the chain.
        entry_ = {0, 0};
        entryUsed_ = 0;
        written_ = 0;
        // A start drops an armed boundary, so the boundary command has to come after it. Event
        // words still queued are kept.
        boundaryArmed_ = false;
        running_ = true;
    } else if (value == kStop) {
        // The event is queued only if a run was going on, so a second stop adds none.
        if (running_) pending_.push_back(kDMAWord | kEndOfRunEvent | channel_);
        running_ = false;
    } else if (value == kBoundaryEvent) {
        boundary_ = bar_.peek(block_ + kBoundaryAddress, 8);
        boundaryArmed_ = true;
        // Checked at once, since the run may already have passed the address written; no later
        // transfer need come to notice it.
        checkBoundary();
    }
}

// The next buffer entry of the chain, past register writes and into the next link at a link's end.
bool tBridgeDMAChannel::nextEntry() {
    // Bounds the walk, because a chain that loops through register writes alone would never yield
    // a buffer. Skipped entries and changes of link count as hops too.
    for (std::uint32_t hops = 0; hops < 4096; ++hops) {
        // With no room left for the shortest entry the link is done. A link of 48 bytes holds two
        // buffer entries, at 16 and 32, and ends at 48.
        if (entryOffset_ + kRegisterWriteBytes > linkSize_) {
            std::array<std::uint8_t, kHeaderBytes> header{};
            if (!qxbench::dmaRead(linkAddress_, header.data(), header.size())) return false;
            std::uint32_t nextSize;
            std::uint64_t nextAddress;
            std::memcpy(&nextSize, header.data(), 4);
            std::memcpy(&nextAddress, header.data() + 8, 8);
            if (nextAddress == 0 || nextSize == 0) {
                qxbench::reportFailure("DMA channel %u ran off the end of its chain", channel_);
                return false;
            }
            linkAddress_ = nextAddress;
            linkSize_ = nextSize;
            entryOffset_ = kHeaderBytes;
            continue;
        }
        std::array<std::uint8_t, kBufferEntryBytes> bytes{};
        // Reads just the part that both kinds share; a register write at the link's end has
        // nothing behind it.
        if (!qxbench::dmaRead(linkAddress_ + entryOffset_, bytes.data(), kRegisterWriteBytes)) return false;
        std::uint32_t word0;
        std::uint32_t word1;
        std::memcpy(&word0, bytes.data(), 4);
        std::memcpy(&word1, bytes.data() + 4, 4);
        if ((word1 & kRegisterWrite) != 0) {
            entryOffset_ += kRegisterWriteBytes;
            continue;
        }
        if (!qxbench::dmaRead(linkAddress_ + entryOffset_ + 8, bytes.data() + 8, 8)) return false;
        std::uint64_t address;
        std::memcpy(&address, bytes.data() + 8, 8);
        entryOffset_ += kBufferEntryBytes;
        // An empty entry offers no room, so the walk goes on to the next.
        if (word0 == 0) continue;
        entry_ = {address, word0};
        entryUsed_ = 0;
        return true;
    }
    qxbench::reportFailure("DMA channel %u found no buffer entry in its chain", channel_);
    return false;
}

// Splits the bytes at entry ends: 100 bytes into entries of 64 become 64 and 36. On false the run
// is over, but the parts written before stay written and counted.
bool tBridgeDMAChannel::transfer(const void* bytes, std::size_t count) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!running_) return false;
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        if (entryUsed_ == entry_.bytes && !nextEntry()) {
            running_ = false;
            return false;
        }
        const std::uint32_t room = entry_.bytes - entryUsed_;
        const std::uint32_t part = count < room ? static_cast<std::uint32_t>(count) : room;
        if (!qxbench::dmaWrite(entry_.address + entryUsed_, from, part)) {
            running_ = false;
            return false;
        }
        entryUsed_ += part;
        from += part;
        count -= part;
        written_ += part;
        // Checked after each part, so a boundary inside a long transfer is noticed there and not
        // just at its end.
        checkBoundary();
    }
    return true;
}

void tBridgeDMAChannel::endRun(bool keepActive) {
    std::lock_guard<std::mutex> guard(lock_);
    running_ = false;
    // With keepActive set, the run ends without an event. Otherwise one is queued even if the
    // channel had already stopped.
    if (!keepActive) pending_.push_back(kDMAWord | kEndOfRunEvent | channel_);
}

// The caller must hold lock_. Disarming first gives one event per boundary command.
void tBridgeDMAChannel::checkBoundary() {
    if (!boundaryArmed_ || written_ < boundary_) return;
    boundaryArmed_ = false;
    pending_.push_back(kDMAWord | kBoundaryEvent | channel_);
}

// One word per interrupt; a word the bridge cannot take yet (its buffer not re-armed) waits.
void tBridgeDMAChannel::deliverWords() {
    // The clock and the bridge may both call this. Without the lock, two threads could read the
    // same front word and raise it twice.
    std::lock_guard<std::mutex> delivery(deliveryLock_);
    for (;;) {
        std::uint32_t word;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (pending_.empty()) return;
            word = pending_.front();
        }
        const std::array<std::uint32_t, 1> words{word};
        // lock_ is free during the call, so the bridge does not run under it. The word leaves the
        // queue only once taken; a refused one stays in front and keeps the order.
        if (!bridge_.raiseInterrupt(words, {})) return;
        std::lock_guard<std::mutex> guard(lock_);
        if (!pending_.empty()) pending_.pop_front();
    }
}

}  // namespace qxhw
