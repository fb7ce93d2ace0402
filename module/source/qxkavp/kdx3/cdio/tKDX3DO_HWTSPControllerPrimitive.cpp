/*
 * Writes hardware-timed single-point output by giving the base's update loop a step that puts one
 * port word into the direct-data register. The base keeps the timing controller, out-timer and
 * status push; this class adds the DO map and the walk through the caller's data.
 */
#include "source/qxkavp/kdx3/cdio/tKDX3DO_HWTSPControllerPrimitive.h"

#include "broker/classRegistration.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <cstring>

QX_REGISTER_BROKER_CLASS(nQXVEXOP100, tKDX3DO_HWTSPControllerPrimitive)

namespace nQXVEXOP100 {

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/cdio/tKDX3DO_HWTSPControllerPrimitive");
constexpr std::uint32_t kMissingMapLine = 44;
constexpr std::uint32_t kNullDataLine = 131;
constexpr std::uint32_t kCancelledLine = 152;

}  // namespace

tKDX3DO_HWTSPControllerPrimitive::tKDX3DO_HWTSPControllerPrimitive() : do_(nullptr) {}

tKDX3DO_HWTSPControllerPrimitive::tKDX3DO_HWTSPControllerPrimitive(
    iKDX3OutputTimingControllerPrimitive* timingController, nQXKDX3100::tOutTimer* outTimer, nQXKDX3100::tDO* map,
    nQXKDX3100::tStatusPushMemoryManager* statusPush, tStatus2& status)
    : tKDX3OutputHWTSPControllerPrimitive(timingController, outTimer, statusPush, kStatusPushGroup, status),
      do_(map) {
    // The map is already stored in do_ at this point; a null one is reported here and again by
    // each write that gets as far as its own check.
    takeBlockMap(map, kSource, kMissingMapLine, status);
}

std::uint32_t tKDX3DO_HWTSPControllerPrimitive::write(std::uint32_t count, std::uint32_t, const void* data,
                                                      const void*, tStatus2& status) {
    // A count of 0 returns before any check, so it reports nothing even without a controller or
    // data.
    if (status.isFatal() || count == 0 || !hasController(status)) return 0;
    if (data == nullptr || do_ == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, data == nullptr ? kNullDataLine : kMissingMapLine);
        return 0;
    }
    const auto* value = static_cast<const unsigned char*>(data);
    // The pointer is captured by reference and moves on 4 bytes per call, so the data must hold 4
    // * count bytes; 3 updates read 12.
    const auto writeUpdate = [&] {
        std::uint32_t word = 0;
        std::memcpy(&word, value, sizeof word);
        do_->DO_DirectDataRegister.writeRegister(word, &status);
        value += sizeof word;
        // A register error shows only in the status, not in this result.
        return true;
    };
    return writeUpdates(count, kSource, kCancelledLine, writeUpdate, status);
}

}  // namespace nQXVEXOP100
