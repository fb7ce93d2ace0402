// The chip library's DMA channel over one bridge channel's registers: it registers with the
// interrupt manager as the handler of its channel's interrupt words and turns them into calls of one
// event observer.
#pragma once

#include "qxadub/protons/DREVOK/tDREVOKBridgeWindow.h"
#include "qxadub/protons/DREVOK/tDREVOKDMAChannel.h"
#include "qxkdx3/iKDX3InterruptManager.h"
#include "qxkdx3/iKDX3_DMAChannel.h"

#include <atomic>
#include <cstdint>

namespace nQXKDX3100 {

class tKDX3_DMAChannel final : public iKDX3_DMAChannel {
public:
    // Events of the interrupt word and of the channel's event-enable field.
    static constexpr std::uint32_t kEvent27 = nQXVEXOR100::nQXADUB000::nDREVOKBridge::kEvent27;
    static constexpr std::uint32_t kEvent26 = nQXVEXOR100::nQXADUB000::nDREVOKBridge::kEvent26;
    static constexpr std::uint32_t kBoundaryEvent = nQXVEXOR100::nQXADUB000::nDREVOKBridge::kBoundaryEvent;
    static constexpr std::uint32_t kEvent15 = nQXVEXOR100::nQXADUB000::nDREVOKBridge::kEvent15;
    static constexpr std::uint32_t kObservedEvents = kEvent27 | kEvent26 | kBoundaryEvent | kEvent15;

    // Locates the channel's register block from the bridge and resets the channel. A block beyond
    // the bridge window is not kept: every operation with a status then reports -50150, and none
    // touches a register.
    tKDX3_DMAChannel(iKDX3InterruptManager* manager, const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* bridgeWindow,
                     std::uint32_t channel);
    // A channel still registered with the manager is unregistered, with its events turned off (on
    // a status of its own), so that no word of the manager reaches it once it is gone. Otherwise it
    // touches no register.
    ~tKDX3_DMAChannel() override;

    // Deferred level, from the interrupt manager: the enabled events in the order 27, 26, 25, 15,
    // then the end of a run (15, 26 or 27, enabled or not) clears the active flag.
    void handleInterrupt(std::uint32_t interruptWord) override;
    // The events are enabled only once the manager took the registration.
    void setObserver(iKDX3_DMAEventObserver* observer, nQXHLOG100::tStatus2& status) override;
    // The observer stays stored; with no event enabled and the channel unregistered it is not called.
    // Runs on a fresh status whatever the caller's holds, and merges it in.
    void clearObserver(nQXHLOG100::tStatus2& status) override;
    std::uint64_t readCurrentAddress(nQXHLOG100::tStatus2& status) override;
    void writeCommand4() override;
    bool isActive(nQXHLOG100::tStatus2& status) override;
    void start(const nQXVEXOR100::nQXADUB000::tDREVOKLink& firstLink, bool flag,
               nQXHLOG100::tStatus2& status) override;
    // The active flag stays set until the end of the run is reported.
    void stop(nQXHLOG100::tStatus2& status) override;
    void writeBoundaryAddress(std::uint64_t address, nQXHLOG100::tStatus2& status) override;
    std::uint32_t readStatus() override;
    std::uint32_t getChannelNumber() override;

private:
    bool hasBlock(nQXHLOG100::tStatus2& status) const;

    // Written on the caller's thread, read by the drain; beside the channel's own fields that the
    // drain reads, at the object's start.
    std::atomic<iKDX3_DMAEventObserver*> observer_;
    nQXVEXOR100::nQXADUB000::tDREVOKDMAChannel channel_;
    iKDX3InterruptManager* manager_;
    std::uint32_t channelNumber_;
    // Set while the manager holds this channel as the handler of its words.
    bool registered_;
};

}  // namespace nQXKDX3100
