/*
 * Drives one DAC of the board FPGA by writing a 16-bit code, widened to 32 bits, straight into the
 * register that its channel number selects. Construction checks the map and the channel and then
 * goes through writeValue itself, so a DAC built without error has already been sent its
 * calibration word. The map is borrowed and has to outlive the object.
 */
#include "source/qxkavp/tarvel/tTarvelAO_DACPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include <qx/dub/memory.h>

#include <iterator>

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/tarvel/tTarvelAO_DACPrimitive");
constexpr std::uint32_t kAllocationLine = 22;
constexpr std::uint32_t kNoMapLine = 44;
constexpr std::uint32_t kBadChannelLine = 48;

}  // namespace

void* tTarvelAO_DACPrimitive::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocateOrReport(size, 4, status, kSource, kAllocationLine);
}

void tTarvelAO_DACPrimitive::operator delete(void* memory) noexcept { _memDelete(memory); }

tTarvelAO_DACPrimitive::tTarvelAO_DACPrimitive(nQXVEXORLP100::tTarvel* map, std::uint32_t channel,
                                               std::int16_t calibrationWord, tStatus2& status)
    : map_(map), channel_(channel), settings_() {
    if (status.isFatal()) return;
    if (map_ == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoMapLine);
        return;
    }
    if (channel_ >= std::size(map_->AO_Direct_Data_t)) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kBadChannelLine);
        return;
    }
    writeValue(&calibrationWord, status);
}

// Repeats the constructor's checks because an object whose construction failed still carries the
// bad map or channel; here they return 0 without a report. A code of -2 goes out as 0xFFFFFFFE.
std::uint32_t tTarvelAO_DACPrimitive::writeValue(const std::int16_t* code, tStatus2& status) {
    if (status.isFatal() || code == nullptr) return 0;
    if (map_ == nullptr || channel_ >= std::size(map_->AO_Direct_Data_t)) return 0;
    map_->AO_Direct_Data_t[channel_].writeRegister(static_cast<std::uint32_t>(std::int32_t{*code}), &status);
    return status.isFatal() ? 0 : 1;
}

}  // namespace nQXVEXOP100
