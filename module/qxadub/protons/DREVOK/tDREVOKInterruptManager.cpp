#include "qxadub/protons/DREVOK/tDREVOKInterruptManager.h"

#include <qx/wep/wepMemory.h>

namespace nQXVEXOR100::nQXADUB000 {

namespace {
constexpr std::uint32_t kInterruptControl = 0x5C;
constexpr std::uint32_t kInterruptStatus = 0x60;
constexpr std::uint32_t kNextInterruptWord = 0x68;
constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;
}  // namespace

tDREVOKInterruptManager::tDREVOKInterruptManager(const tDREVOKBridgeWindow* bridgeWindow, bool claimAlways)
    : bridgeWindow_(bridgeWindow), claimAlways_(claimAlways) {
    writeRegister(kInterruptControl, kStartValue);
}

tDREVOKInterruptManager::~tDREVOKInterruptManager() { writeRegister(kInterruptControl, kMask); }

void tDREVOKInterruptManager::deactivate() { writeRegister(kInterruptControl, kMask); }

void tDREVOKInterruptManager::reactivate() { writeRegister(kInterruptControl, kStartValue); }

bool tDREVOKInterruptManager::claimInterrupt() {
    if (claimAlways_) return true;
    const std::uint32_t status = readRegister(kInterruptStatus);
    // All ones is a bridge that no longer answers.
    if ((status & kEnable) == 0 || status == kAllOnes) return false;
    writeRegister(kInterruptControl, kMask);
    return true;
}

void tDREVOKInterruptManager::configureInterrupts(std::uint32_t sourceFlags) {
    std::uint32_t value = 0x50000000;
    if (sourceFlags != 0) value = (sourceFlags & kSourceBit24) != 0 ? 0xA0000000 : 0x90000000;
    value |= (sourceFlags & kIOLine0) != 0 ? 0x200 : 0x100;
    value |= (sourceFlags & kIOLine1) != 0 ? 0x800 : 0x400;
    value |= (sourceFlags & kSourceBit25) != 0 ? 0x08000000 : 0x04000000;
    writeRegister(kInterruptControl, value);
}

std::uint32_t tDREVOKInterruptManager::dequeueInterrupt() {
    const std::uint32_t word = readRegister(kNextInterruptWord);
    return word == kAllOnes ? 0 : word;
}

void tDREVOKInterruptManager::rearm() {
    if (!claimAlways_) writeRegister(kInterruptControl, kEnable);
}

std::uint32_t tDREVOKInterruptManager::readRegister(std::uint32_t offset) const {
    return nQXWEP100_memoryRead32(static_cast<std::uint8_t*>(bridgeWindow_->base) + offset);
}

void tDREVOKInterruptManager::writeRegister(std::uint32_t offset, std::uint32_t value) const {
    nQXWEP100_memoryWrite32(static_cast<std::uint8_t*>(bridgeWindow_->base) + offset, value);
}

void tDREVOKInterruptManager::write64(std::uint32_t offset, std::uint64_t value) const {
    nQXWEP100_memoryWrite64(static_cast<std::uint8_t*>(bridgeWindow_->base) + offset, value);
}

}  // namespace nQXVEXOR100::nQXADUB000
