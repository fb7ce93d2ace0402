/*
 * Reaches registers behind the bridge through one shared pair of control and data registers. Each
 * access waits for the read-agent mutex, issues a command word made of route, target and
 * direction, and then gives the mutex back. A write ends there, while a poll also waits for
 * completion, fetches the data and repeats until the wanted bits appear.
 */
#include "qxkdx3/tDrevokConfigAccessSelector.h"

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxkdx3/rebootDREVOK.h"
#include "qxkdx3/tHardwarePollingTimer.h"
#include "qxkdx3/tSwitchedDrevokBimRegMap.gen.h"
#include "qxquarl/status/statusCodes.h"

namespace nQXKDX3100 {
namespace {

namespace nBridge = nQXVEXOR100::nQXADUB000::nDREVOKBridge;

// The path's registers, where the switched bridge map describes them.
constexpr std::uint32_t kConfigControl = tSwitchedDrevokBimRegMap::tConfigControlReg::kFirstOffset;
constexpr std::uint32_t kConfigData = tSwitchedDrevokBimRegMap::tConfigDataReg::kFirstOffset;
constexpr std::uint32_t kReadAgentMutex0 = tSwitchedDrevokBimRegMap::tReadAgentMutexRegType::kFirstOffset;

constexpr std::uint32_t kWriteCommand = 0x1;
constexpr std::uint32_t kReadCommand = 0x2;
constexpr std::uint32_t kReadComplete = 0x4;
constexpr std::uint32_t kTargetShift = 24;
constexpr std::uint32_t kReleaseMutex = 0x2;
constexpr std::uint32_t kFirstRouteShift = 8;
constexpr std::uint32_t kRouteFieldBits = 3;

// What an attempt yields when it could not read: never a match, whatever the mask.
constexpr std::uint32_t kNoAttempt = 0xFFFFFFFE;
// Inverting bit 0 turns this into kNoAttempt, so a read that timed out yields the same as one
// never issued.
constexpr std::uint32_t kNoValue = 0xFFFFFFFF;

std::uint32_t readRegister(void* const* bridgeBase, std::uint32_t offset) {
    return nBridge::read32(*bridgeBase, offset);
}
void writeRegister(void* const* bridgeBase, std::uint32_t offset, std::uint32_t value) {
    nBridge::write32(*bridgeBase, offset, value);
}

}  // namespace

// Entry k lands at bit 8 + 3k, so the five fields fill bits 8 to 22. Entries 1 and 2 in the first
// two places give 0x100 | 0x1000 = 0x1100. Nothing is masked: an entry above 7 would spill into
// the next field.
std::uint32_t tDrevokConfigAccessSelector::routeBits() const {
    std::uint32_t bits = 0;
    for (std::uint32_t k = 0; k < 5; ++k) bits |= route[k] << (kFirstRouteShift + kRouteFieldBits * k);
    return bits;
}

void tDrevokConfigAccessSelector::write(std::uint32_t targetRegister, std::uint32_t value, void* const* bridgeBase,
                                        nQXHLOG100::tStatus2& status) const {
    if (status.isFatal()) return;
    waitConfigAccessIdle(bridgeBase, status);
    if (status.isFatal()) return;
    // The data goes in first, because the control word that follows starts the command.
    writeRegister(bridgeBase, kConfigData, value);
    // Target register 4 becomes 0x04000000 here; a target above 0xFF would lose its upper bits.
    writeRegister(bridgeBase, kConfigControl, routeBits() | kWriteCommand | (targetRegister << kTargetShift));
    writeRegister(bridgeBase, kReadAgentMutex0, kReleaseMutex);
}

// Succeeds when bit 0 of the target reads 1 and the other bits of the mask read 0. With mask 0xF1,
// a value of 0x01 matches, but 0x11 does not.
void tDrevokConfigAccessSelector::pollUntilSet(std::uint32_t targetRegister, std::uint32_t mask,
                                               void* const* bridgeBase, nQXHLOG100::tStatus2& status) const {
    if (status.isFatal()) return;
    const auto attempt = [&]() -> std::uint32_t {
        if (status.isFatal()) return kNoAttempt;
        // Taken anew for each attempt, so other users of the path can get in between polls.
        waitConfigAccessIdle(bridgeBase, status);
        if (status.isFatal()) return kNoAttempt;
        writeRegister(bridgeBase, kConfigControl, routeBits() | kReadCommand | (targetRegister << kTargetShift));
        tHardwarePollingTimer completion(nQXQuarl000::nStatusCode::kHardwareTimeout,
                                         tHardwarePollingTimer::kDefaultTimeoutSeconds,
                                         tHardwarePollingTimer::kYield);
        completion.waitUntil([&] { return (readRegister(bridgeBase, kConfigControl) & kReadComplete) != 0; }, status);
        // Fetched while the mutex is still held; after its release another command could replace
        // the data.
        const std::uint32_t value = status.isFatal() ? kNoValue : readRegister(bridgeBase, kConfigData);
        // Given back after every command issued, also when its completion never came.
        writeRegister(bridgeBase, kReadAgentMutex0, kReleaseMutex);
        // Flipping bit 0 lets one test against zero cover both conditions: 0x01 becomes 0x00, and
        // 0x11 becomes 0x10, which mask 0xF1 still catches.
        return value ^ 1;
    };
    tHardwarePollingTimer attempts(nQXQuarl000::nStatusCode::kHardwareTimeout,
                                   tHardwarePollingTimer::kDefaultTimeoutSeconds, tHardwarePollingTimer::kYield);
    // An error also ends the loop, so a failed attempt is not repeated until the time runs out;
    // the caller tells the outcomes apart by the status.
    attempts.waitUntil([&] { return (attempt() & mask) == 0 || status.isFatal(); }, status);
}

}  // namespace nQXKDX3100
