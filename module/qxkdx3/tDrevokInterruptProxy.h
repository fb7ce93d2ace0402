// The board's bridge interrupt proxy: registers the interrupt callbacks with the platform's device
// handle, both of which call the interrupt manager, and, as the manager's status-push and I/O-line
// handler, fans those notifications out to lists of resolvers. The lists are changed only while the
// proxy is detached, so the interrupt paths read them without a lock.
#pragma once

#include "qxadub/protons/DREVOK/tDREVOKBridgeWindow.h"
#include "qxadub/protons/containers/tVector.h"
#include "qxkdx3/iDREVOKIOInterruptHandler.h"
#include "qxkdx3/iDREVOKStatusPushInterruptHandler.h"
#include "qxkdx3/iInterruptResolver.h"
#include "qxkdx3/iKDX3InterruptManager.h"

#include <qx/dub/deviceHandle.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tDrevokInterruptProxy final : public iDREVOKStatusPushInterruptHandler, public iDREVOKIOInterruptHandler {
public:
    // Interrupt level: the manager's claim.
    class tPrimaryInterruptHandler final : public iBusInterruptResolver {
    public:
        tPrimaryInterruptHandler() : manager_(nullptr) {}
        ~tPrimaryInterruptHandler() override { manager_ = nullptr; }
        void bind(iKDX3InterruptManager* manager) { manager_ = manager; }
        std::int32_t resolve(std::uint32_t interruptId) override;

    private:
        iKDX3InterruptManager* manager_;
    };

    // Deferred level: the manager's drain, then the bridge's interrupt control is told with a 2.
    class tSecondaryInterruptHandler final : public iBusInterruptResolver {
    public:
        tSecondaryInterruptHandler() : manager_(nullptr), bridgeWindow_(nullptr) {}
        ~tSecondaryInterruptHandler() override;
        void bind(iKDX3InterruptManager* manager, const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* bridgeWindow);
        std::int32_t resolve(std::uint32_t interruptId) override;

    private:
        iKDX3InterruptManager* manager_;
        const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* bridgeWindow_;
    };

    // A null manager, device handle or bridge window reports -50004; such a proxy never attaches.
    tDrevokInterruptProxy(iKDX3InterruptManager* manager, std::uint32_t interruptId, iDeviceHandle* deviceHandle,
                          const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* bridgeWindow, std::uint32_t simulated,
                          nQXHLOG100::tStatus2& status);
    // Detaches when still attached, and gives up the I/O lines it registered.
    ~tDrevokInterruptProxy() override;
    tDrevokInterruptProxy(const tDrevokInterruptProxy&) = delete;
    tDrevokInterruptProxy& operator=(const tDrevokInterruptProxy&) = delete;

    // Registers the callbacks and becomes the manager's status-push handler; -50150 when attached
    // already. A failure leaves the proxy detached.
    void attach(nQXHLOG100::tStatus2& status);
    // Undoes attach; nothing when not attached. Once it returns, no callback runs.
    void detach(nQXHLOG100::tStatus2& status);

    // The four list changes are refused with -50150 while the proxy is attached: the board adds its
    // resolvers before it attaches and removes them after it detaches.
    // The resolver is given the pushed block from byteOffset on; size is not kept. A range that ends
    // past the manager's status area reports -50150; a resolver already in the list -50004; a list
    // that once failed to grow -50352.
    void addStatusPushHandler(iInterruptResolver* resolver, std::uint32_t byteOffset, std::uint32_t size,
                              nQXHLOG100::tStatus2& status);
    // Removes the resolver's first entry, if any.
    void removeStatusPushHandler(iInterruptResolver* resolver, nQXHLOG100::tStatus2& status);
    // line 0 or 1, registered with the manager by its first resolver; it stays registered until the
    // proxy is destroyed.
    void addIOHandler(iInterruptResolver* resolver, std::uint32_t line, nQXHLOG100::tStatus2& status);
    void removeIOHandler(iInterruptResolver* resolver, nQXHLOG100::tStatus2& status);

    // Called by the manager at deferred level. Each resolver reports into a fresh status that is
    // dropped; the last non-zero result is returned.
    std::int32_t handleStatusPush(const void* pushedBlock) override;
    void handleIOInterrupt(std::uint32_t line) override;

private:
    struct tStatusPushEntry {
        iInterruptResolver* resolver;
        std::uint32_t byteOffset;
    };
    struct tIOEntry {
        iInterruptResolver* resolver;
        std::uint32_t line;
    };

    bool isBound(nQXHLOG100::tStatus2& status) const;
    bool isDetached(nQXHLOG100::tStatus2& status) const;
    std::uint32_t readInterruptControl() const;

    iKDX3InterruptManager* manager_;
    std::uint64_t registration_;
    std::uint32_t interruptId_;
    iDeviceHandle* deviceHandle_;
    const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* bridgeWindow_;
    std::uint32_t simulated_;
    tSecondaryInterruptHandler secondary_;
    tPrimaryInterruptHandler primary_;
    nQXVEXOR100::nQXADUB000::tVector<tStatusPushEntry> statusPushList_;
    nQXVEXOR100::nQXADUB000::tVector<tIOEntry> ioList_;
    std::uint32_t lineRegistered_[2];
};

}  // namespace nQXKDX3100
