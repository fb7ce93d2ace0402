// The bridge's interrupt-control protocol (register 0x5C): claim and mask, re-arm, source selection,
// with the interrupt words read one by one from a bridge register.
#pragma once

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxadub/protons/DREVOK/tDREVOKBridgeWindow.h"

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

class tDREVOKInterruptManager {
public:
    // Source flags of configureInterrupts.
    static constexpr std::uint32_t kIOLine0 = 0x200;
    static constexpr std::uint32_t kIOLine1 = 0x800;
    static constexpr std::uint32_t kSourceBit24 = 0x01000000;
    static constexpr std::uint32_t kSourceBit25 = 0x02000000;

    // Masks the interrupt with every source off.
    tDREVOKInterruptManager(const tDREVOKBridgeWindow* bridgeWindow, bool claimAlways);
    // Masks the interrupt.
    virtual ~tDREVOKInterruptManager();
    tDREVOKInterruptManager(const tDREVOKInterruptManager&) = delete;
    tDREVOKInterruptManager& operator=(const tDREVOKInterruptManager&) = delete;

    virtual void deactivate();
    virtual void reactivate();
    // Interrupt level: true when the pending interrupt is the board's, which it then masks.
    virtual bool claimInterrupt();
    // Selects the sources (flags above) with one write of the control register.
    virtual void configureInterrupts(std::uint32_t sourceFlags);
    // The next interrupt word, 0 when there is none.
    virtual std::uint32_t dequeueInterrupt();
    virtual void rearm();

    const tDREVOKBridgeWindow* getBridgeWindow() const { return bridgeWindow_; }

protected:
    // Here, so that the claim and the re-arm of an interrupt reach the bridge without a call of their own.
    std::uint32_t readRegister(std::uint32_t offset) const { return nDREVOKBridge::read32(registers_, offset); }
    void writeRegister(std::uint32_t offset, std::uint32_t value) const {
        nDREVOKBridge::write32(registers_, offset, value);
    }
    void write64(std::uint32_t offset, std::uint64_t value) const {
        nDREVOKBridge::write64(registers_, offset, value);
    }
    bool claimsAlways() const { return claimAlways_; }

private:
    // The window's base, taken once: the bus sets its window before it makes the manager and keeps it
    // until the manager is gone, and the interrupt paths need not reach the window's record.
    void* registers_;
    bool claimAlways_;
    const tDREVOKBridgeWindow* bridgeWindow_;
};

}  // namespace nQXVEXOR100::nQXADUB000
