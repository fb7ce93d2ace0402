/*
 * Masks, claims, reads and rearms the board's interrupt through the bridge's control register.
 * Construction leaves it masked with every source off until configureInterrupts() chooses sources.
 * Unless claimAlways_ is set, a successful claim masks the interrupt and rearm() enables it again.
 */
#include "qxadub/protons/DREVOK/tDREVOKInterruptManager.h"

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"

namespace nQXVEXOR100::nQXADUB000 {

using namespace nDREVOKBridge;

tDREVOKInterruptManager::tDREVOKInterruptManager(const tDREVOKBridgeWindow* bridgeWindow, bool claimAlways)
    : registers_(bridgeWindow->base), claimAlways_(claimAlways), bridgeWindow_(bridgeWindow) {
    writeRegister(kInterruptControl, kInterruptStart);
}

tDREVOKInterruptManager::~tDREVOKInterruptManager() { writeRegister(kInterruptControl, kInterruptMask); }

void tDREVOKInterruptManager::deactivate() { writeRegister(kInterruptControl, kInterruptMask); }

// Switches every source off as well, so configureInterrupts() must follow before interrupts arrive
// again.
void tDREVOKInterruptManager::reactivate() { writeRegister(kInterruptControl, kInterruptStart); }

bool tDREVOKInterruptManager::claimInterrupt() {
    if (claimAlways_) return true;
    const std::uint32_t status = readRegister(kInterruptStatus);
    // All ones is a bridge that no longer answers.
    if ((status & kInterruptEnable) == 0 || status == kAllOnes) return false;
    writeRegister(kInterruptControl, kInterruptMask);
    return true;
}

void tDREVOKInterruptManager::configureInterrupts(std::uint32_t sourceFlags) {
    // No source at all masks the interrupt; source 24 is switched with the enable.
    std::uint32_t value = kInterruptMask | kSource24Off;
    if (sourceFlags != 0) value = kInterruptEnable | ((sourceFlags & kSourceBit24) != 0 ? kSource24On : kSource24Off);
    value |= (sourceFlags & kIOLine0) != 0 ? kLine0On : kLine0Off;
    value |= (sourceFlags & kIOLine1) != 0 ? kLine1On : kLine1Off;
    value |= (sourceFlags & kSourceBit25) != 0 ? kSource25On : kSource25Off;
    writeRegister(kInterruptControl, value);
}

std::uint32_t tDREVOKInterruptManager::dequeueInterrupt() {
    const std::uint32_t word = readRegister(kNextInterruptWord);
    // All ones would look like a word with every event and kMoreWords set, so it becomes 0.
    return word == kAllOnes ? 0 : word;
}

void tDREVOKInterruptManager::rearm() {
    if (!claimAlways_) writeRegister(kInterruptControl, kInterruptEnable);
}

}  // namespace nQXVEXOR100::nQXADUB000
