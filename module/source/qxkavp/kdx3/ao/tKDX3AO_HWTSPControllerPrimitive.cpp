/*
 * Writes hardware-timed analog samples through a table of register pointers, one slot per entry of
 * the configured channel order. commit checks the order, fills the table and publishes its length
 * before the base's commit runs; write hands the base's update loop a callback that walks the
 * table; uncommit sets the length back to zero. That atomic length is what a running writer shares
 * with commit and uncommit.
 */
#include "source/qxkavp/kdx3/ao/tKDX3AO_HWTSPControllerPrimitive.h"

#include "broker/classRegistration.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOP100, tKDX3AO_HWTSPControllerPrimitive)

namespace nQXVEXOP100 {

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ao/tKDX3AO_HWTSPControllerPrimitive");
constexpr std::uint32_t kMissingMapLine = 48;
constexpr std::uint32_t kChannelOrderFailedLine = 131;
constexpr std::uint32_t kChannelOrderLine = 139;
constexpr std::uint32_t kNullDataLine = 176;
constexpr std::uint32_t kCancelledLine = 199;

}  // namespace

tKDX3AO_HWTSPControllerPrimitive::tKDX3AO_HWTSPControllerPrimitive() : ao_(nullptr), channelCount_(0), channels_{} {}

tKDX3AO_HWTSPControllerPrimitive::tKDX3AO_HWTSPControllerPrimitive(
    iKDX3OutputTimingControllerPrimitive* timingController, nQXKDX3100::tOutTimer* outTimer, nQXKDX3100::tAO* ao,
    nQXKDX3100::tStatusPushMemoryManager* statusPush, tStatus2& status)
    : tKDX3OutputHWTSPControllerPrimitive(timingController, outTimer, statusPush, kStatusPushGroup, status), ao_(ao),
      channelCount_(0), channels_{} {
    takeBlockMap(ao, kSource, kMissingMapLine, status);
}

void tKDX3AO_HWTSPControllerPrimitive::commit(tStatus2& status) {
    if (!hasController(status)) return;
    if (ao_ == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kMissingMapLine);
        return;
    }
    const auto& order = getConfig().channelOrder;
    if (order.allocationFailed()) {
        kSource.report(status, nStatusCode::kOutOfMemory, kChannelOrderFailedLine);
        return;
    }
    if (order.size() > kChannels) {
        kSource.report(status, nStatusCode::kInvalidArgument, kChannelOrderLine);
        return;
    }
    // The whole order is checked before the table is touched, so a refused order such as {0, 16}
    // leaves the earlier table and count as they were.
    for (const std::uint32_t channel : order) {
        if (channel >= kChannels) {
            kSource.report(status, nStatusCode::kInvalidArgument, kChannelOrderLine);
            return;
        }
    }
    // For the order {2, 0}, slot 0 points at register 2 and slot 1 at register 0. Relaxed stores
    // are enough because the release store of the count publishes them.
    for (std::size_t i = 0; i < order.size(); ++i)
        channels_[i].store(&ao_->AO_Direct_Data_t[order[i]], std::memory_order_relaxed);
    channelCount_.store(static_cast<std::uint32_t>(order.size()), std::memory_order_release);
    tKDX3OutputHWTSPControllerPrimitive::commit(status);
}

void tKDX3AO_HWTSPControllerPrimitive::uncommit(tStatus2& status) {
    if (status.isFatal()) return;
    channelCount_.store(0, std::memory_order_release);
    tKDX3OutputHWTSPControllerPrimitive::uncommit(status);
}

std::uint32_t tKDX3AO_HWTSPControllerPrimitive::write(std::uint32_t count, std::uint32_t, const void* data,
                                                      const void*, tStatus2& status) {
    if (status.isFatal() || count == 0 || !hasController(status)) return 0;
    if (data == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kNullDataLine);
        return 0;
    }
    const auto* value = static_cast<const std::int16_t*>(data);
    const auto writeUpdate = [&] {
        // Loaded anew for each update, so an uncommit shows at the next one; the acquire pairs
        // with the release in commit.
        const std::uint32_t channels = channelCount_.load(std::memory_order_acquire);
        for (std::uint32_t j = 0; j < channels; ++j) {
            // Tested before each register write, so a cancel can leave the earlier channels of
            // this update already written.
            if (isCancelled()) return false;
            // Going through int32_t keeps the sign: -2 (0xFFFE) becomes 0xFFFFFFFE, not
            // 0x0000FFFE.
            const auto word = static_cast<std::uint32_t>(static_cast<std::int32_t>(value[j]));
            channels_[j].load(std::memory_order_relaxed)->writeRegister(word, &status);
        }
        value += channels;
        return true;
    };
    return writeUpdates(count, kSource, kCancelledLine, writeUpdate, status);
}

}  // namespace nQXVEXOP100
