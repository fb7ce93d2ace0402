// One bridge DMA channel's register block: locating it, reset, start on the first link of a
// scatter-gather chain, stop, the two 64-bit address registers, the enabled interrupt events and
// whether the channel runs. No locking, no reports.
#pragma once

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxadub/protons/DREVOK/tDREVOKBridgeWindow.h"
#include "qxadub/protons/status/tStatus.h"

#include <atomic>
#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

// A link as a channel is told of it: its bus address and its used bytes.
struct tDREVOKLink {
    std::uint64_t busAddress;
    std::uint32_t size;
};

class tDREVOKDMAChannel {
public:
    // Interrupt-word bits that end a run (events 15, 26 and 27).
    static constexpr std::uint32_t kRunEndingEvents = nDREVOKBridge::kRunEndingEvents;

    tDREVOKDMAChannel(const tDREVOKBridgeWindow* bridgeWindow, std::uint32_t channelIndex);
    // As above; with an error already in the status the channel keeps no block and is not reset. A
    // block beyond the bridge window reports -50150.
    tDREVOKDMAChannel(const tDREVOKBridgeWindow* bridgeWindow, std::uint32_t channelIndex,
                      nQXADUBS100::tStatus& status);
    tDREVOKDMAChannel(void* block, std::uint64_t stride, std::uint32_t channelIndex);
    virtual ~tDREVOKDMAChannel();
    tDREVOKDMAChannel(const tDREVOKDMAChannel&) = delete;
    tDREVOKDMAChannel& operator=(const tDREVOKDMAChannel&) = delete;

    // Stop command; the active flag stays until the hardware reports the end of the run.
    virtual void deactivate();
    virtual void reactivate();
    // Called with each interrupt word of this channel; here, so that the drain's call inlines.
    virtual void handleInterruptStatus(std::uint32_t word) {
        if ((word & kRunEndingEvents) != 0) active_.store(false, std::memory_order_release);
    }

    // The channel's block from the bridge's capability registers 0x0C (stride) and 0x1C (first block),
    // at first block + index * stride in 64 bits. A block that is not sound (below) or whose registers
    // would not lie within the bridge window is not located: block null, stride 0, false. A channel
    // without a block touches no register.
    static bool locateChannelBlock(const tDREVOKBridgeWindow* bridgeWindow, std::uint32_t channelIndex, void*& block,
                                   std::uint64_t& stride);
    // Channel blocks that neither overlap each other (a stride of at least a block) nor lie over the
    // bridge's own registers (the first block at or above their end).
    static bool isChannelGeometrySound(std::uint64_t stride, std::uint32_t firstBlock);

    void setRegisterBlock(void* block, std::uint64_t stride);
    void reset();
    void start(const tDREVOKLink& firstLink, bool flag);
    void setEventEnables(std::uint32_t bits);
    void writeBoundaryAddress(std::uint64_t value);
    std::uint64_t readCurrentAddress() const;
    void setMode(std::uint32_t mode, std::uint32_t a, std::uint64_t b, std::uint32_t c, std::uint64_t d);

    bool hasBlock() const { return block_ != nullptr; }
    bool isActive() const { return active_.load(std::memory_order_acquire); }
    void* getBlock() const { return block_; }
    std::uint64_t getStride() const { return stride_; }
    std::uint32_t getChannelIndex() const { return channelIndex_; }
    std::uint32_t getEventEnables() const { return eventEnables_.load(std::memory_order_acquire); }

private:
    void write32(std::uint32_t offset, std::uint32_t value);
    std::uint32_t read32(std::uint32_t offset) const;
    void write64(std::uint32_t offset, std::uint64_t value);

    // What the drain reads and writes for each interrupt word comes first, next to the object's start.
    // Set on the caller's thread, cleared at deferred level; readers poll it.
    std::atomic<bool> active_;
    // Written on the caller's thread, read by the drain for each interrupt word.
    std::atomic<std::uint32_t> eventEnables_;
    std::uint32_t channelIndex_;
    void* block_;
    std::uint64_t stride_;
};

}  // namespace nQXVEXOR100::nQXADUB000
