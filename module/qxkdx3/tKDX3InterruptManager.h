// The board's interrupt manager over the bridge's interrupt control and word buffer. It claims and
// masks the bridge interrupt at interrupt level; at deferred level it hands the chip's pushed status
// words to the status-push handler, routes each interrupt word to a DMA channel's handler or to the
// handlers of I/O lines 0 and 1, and re-arms. The bridge interrupt is enabled exactly while some
// consumer is registered.
//
// Locks, in the only order they are taken: the registration mutex (thread level), then the spin
// lock (every write of the interrupt-control register, the handler fields, the whole drain). The
// handlers the drain calls run under the spin lock: they must not block, nor take either lock.
#pragma once

#include "qxadub/protons/DREVOK/tDREVOKBridgeWindow.h"
#include "qxadub/protons/DREVOK/tDREVOKInterruptManagerISP.h"
#include "qxadub/protons/containers/tVector.h"
#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxadub/protons/status/tStatus.h"
#include "qxkdx3/iKDX3InterruptManager.h"
#include "qxkdx3/tADUBMutex.h"

#include <qx/wep/wepSync.h>

#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {

class tKDX3InterruptManager final : public iKDX3InterruptManager {
public:
    // The interrupt-control register's source mask has one bit per DMA channel above bit 0.
    static constexpr std::uint32_t kMaximumChannels = 31;

    // From the kernel heap: null at once when the status holds an error, -52000 when memory is short.
    static void* operator new(std::size_t size, nQXVEXOR100::nQXADUBS100::tStatus& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // A word buffer of (a + b) * 8 bytes (the bus passes 8 and 3) and room for channelCount DMA
    // handlers. What the word buffer, the mutex and the spin lock report arrives as a code alone; a
    // handler table that cannot be allocated reports -50352.
    tKDX3InterruptManager(const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* bridgeWindow,
                          nQXVEXOR100::nQXADUB000::tDMAConfiguration& configuration, std::uint32_t a, std::uint32_t b,
                          bool claimAlways, std::uint32_t channelCount, nQXHLOG100::tStatus2& status);
    // Registered handlers are not told.
    ~tKDX3InterruptManager() override;
    tKDX3InterruptManager(const tKDX3InterruptManager&) = delete;
    tKDX3InterruptManager& operator=(const tKDX3InterruptManager&) = delete;

    // A manager whose construction failed refuses every registration with that failure's code.
    // A line above 1, or a channel at or above the channel count, is refused with -50150.
    void setStatusPushHandler(iDREVOKStatusPushInterruptHandler* handler, nQXHLOG100::tStatus2& status) override;
    void clearStatusPushHandler(nQXHLOG100::tStatus2& status) override;
    void registerIOHandler(iDREVOKIOInterruptHandler* handler, std::uint32_t line,
                           nQXHLOG100::tStatus2& status) override;
    void unregisterIOHandler(std::uint32_t line, nQXHLOG100::tStatus2& status) override;
    void registerDMAHandler(iDREVOKDMAInterruptHandler* handler, std::uint32_t channel,
                            nQXHLOG100::tStatus2& status) override;
    void unregisterDMAHandler(std::uint32_t channel, nQXHLOG100::tStatus2& status) override;

    std::uint32_t getStatusAreaSize() const override { return bridge_.getStatusAreaBytes(); }
    bool handlePrimaryInterrupt() override;
    void handleSecondaryInterrupt() override;

    // Source mask: bit 0 the status-push handler, bit n + 1 DMA channel n. The caller holds the
    // registration mutex.
    void enableSources(std::uint32_t mask);
    void disableSources(std::uint32_t mask);

    std::uint32_t getChannelCount() const { return static_cast<std::uint32_t>(dmaHandlers_.size()); }

private:
    // Merges a construction failure into the status; true when the manager may be used.
    bool isUsable(nQXHLOG100::tStatus2& status) const;
    bool isChannelValid(std::uint32_t channel, nQXHLOG100::tStatus2& status) const;
    bool isLineValid(std::uint32_t line, nQXHLOG100::tStatus2& status) const;
    // Interrupt-control writes (with the spin lock held, or taking it) and handler-field stores of
    // the registration operations.
    void writeControl(std::uint32_t value);
    void writeControlLocked(std::uint32_t value);
    template <typename tHandler> void store(tHandler*& field, tHandler* handler);

    // What the drain reads lies in two groups of less than a cache line each, since the drain finds
    // the manager's lines cold after the interrupt: the handler table, the lock and the construction
    // outcome (of the code-only form, whose record uses only its first 16 bytes) at the start; the
    // status-push handler and the front of the bridge's interrupt control behind the record.
    nQXVEXOR100::nQXADUB000::tVector<iDREVOKDMAInterruptHandler*> dmaHandlers_;
    nQXWEP_tSpinLock* spinLock_;
    nQXVEXOR100::nQXADUBS100::tStatus constructionStatus_;
    iDREVOKStatusPushInterruptHandler* statusPushHandler_;
    nQXVEXOR100::nQXADUB000::tDREVOKInterruptManagerISP bridge_;
    iDREVOKIOInterruptHandler* ioHandlers_[2];
    std::uint32_t ioSourceMask_;
    std::uint32_t sourceMask_;
    tADUBMutex registrationMutex_;
};

}  // namespace nQXKDX3100
