/*
 * Writes software-timed updates straight to the DACs: the outer loop goes once per update, the
 * inner one gives each DAC its code, and the optional strobe follows. The checks of the shared
 * base come first, so the loop can use the container and the update source without testing them
 * again.
 */
#include "source/qxkavr/ao/tAOImmedTransferPrimitive.h"

#include "broker/classRegistration.h"
#include "source/qxkavr/ao/aoUpdateData.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tAOImmedTransferPrimitive)

namespace nQXVEXOR100 {

template class tBaseAOImmedTransferPrimitive<tAOImmedTransferPrimitiveTraits>;

namespace {

namespace nCode = nQXQuarl000::nStatusCode;
constexpr const nQXQuarl000::tReportSource& kSource = tAOImmedTransferPrimitiveTraits::kSource;

}  // namespace

tAOImmedTransferPrimitive::tAOImmedTransferPrimitive() = default;

std::uint32_t tAOImmedTransferPrimitive::write(std::uint32_t n, std::uint32_t, const void* data, const void*,
                                               tStatus2& status) {
    if (!canWrite(n, data, false, status)) return 0;
    const bool update = nAOUpdateData::wantsUpdate(config_);
    // The container and the stride stay at hand across the DACs' calls.
    const nQXVEXOP100::tMultiAO_DACPrimitive& dacs = *dacs_;
    const std::uint32_t count = dacs.getCount();
    const std::uint32_t stride = config_.valueStride;
    // Runs on across updates instead of restarting: with 2 DACs and a stride of s, the second
    // update reads at 2s and 3s.
    std::uint64_t offset = 0;
    std::uint32_t written = 0;
    while (written < n) {
        for (std::uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
            nQXVEXOP100::iAO_DACPrimitive* dac = dacs.getDAC(i, status);
            const std::int16_t code = nAOUpdateData::codeAt(data, offset);
            if (dac != nullptr) dac->writeValue(&code, status);
            else if (status.isNotFatal()) kSource.report(status, nCode::kMissingObject, kNoDACsLine);
            offset += stride;
        }
        if (update && status.isNotFatal()) updateSource_->softwareUpdate(status);
        // Leaves before the count goes up: an error in the third of five updates answers 2.
        if (status.isFatal()) break;
        ++written;
    }
    return written;
}

}  // namespace nQXVEXOR100
