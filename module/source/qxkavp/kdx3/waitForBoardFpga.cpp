#include "source/qxkavp/kdx3/waitForBoardFpga.h"

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxdub/timer/tTimerTimeout.h"
#include "qxquarl/status/tStatus2.h"

namespace nQXVEXOP100 {
namespace {

namespace nBridge = nQXVEXOR100::nQXADUB000::nDREVOKBridge;

constexpr std::uint64_t kTimeoutSeconds = 15;
constexpr std::uint64_t kPollIntervalMilliseconds = 10;

using tTimeout = tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebaseEfficient>;

// The time is taken before each read, so the read that ends a poll follows the deadline: a condition
// that holds at that last read counts as met.
template <typename tCondition> bool pollUntil(tTimeout& timeout, std::int32_t& code, tCondition&& isMet) {
    const tTimerTimeWasterSleep waster;
    for (;;) {
        const bool expired = timeout.isTimeout(&code);
        if (isMet()) return true;
        if (expired) return false;
        waster.sleep(kPollIntervalMilliseconds, kTimerTimeUnitMilliseconds, &code);
    }
}

}  // namespace

bool waitForBoardFpga(void* bridgeBase, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || bridgeBase == nullptr) return false;
    std::int32_t code = 0;
    tTimeout timeout(kTimeoutSeconds, kTimerTimeUnitSeconds, 1, &code);
    const auto read = [bridgeBase](std::uint32_t offset) { return nBridge::read32(bridgeBase, offset); };

    // Every step runs; after the time-out each ends at its first read.
    bool ready = pollUntil(timeout, code, [&] {
        return (read(nBridge::kRebootControl) & nBridge::kRebootState) == nBridge::kRebootStateFPGAReady;
    });
    ready =
        pollUntil(timeout, code, [&] { return (read(nBridge::kFPGALoadStatus) & nBridge::kFPGAConfigured) != 0; }) &&
        ready;
    nBridge::write32(bridgeBase, nBridge::kConfigAccessControl, nBridge::kReadRoute2Register0);
    ready = pollUntil(timeout, code,
                      [&] {
                          return (read(nBridge::kConfigAccessData) & nBridge::kFPGABootDoneMask) >=
                                 nBridge::kFPGABootDone;
                      }) &&
            ready;
    timeout.stop(nullptr);
    if (code != 0) status.setCode(code, "", "", 0);
    return ready;
}

}  // namespace nQXVEXOP100
