/*
 * Writes software-timed updates, one pass of the outer loop for each. In a pass the DACs queue
 * their codes into two batches, the last DAC writes both, and the update source is triggered if
 * the settings want it. One offset runs on through the data across DACs and updates, so the values
 * of an update lie side by side in DAC order. A fatal status ends both loops, and the updates
 * completed before it stay counted.
 */
#include "source/qxkavr/ao/tPolyWriteAOImmedTransferPrimitive.h"

#include "broker/classRegistration.h"
#include "source/qxkavr/ao/aoUpdateData.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tPolyWriteAOImmedTransferPrimitive)

namespace nQXVEXOR100 {

// The header declares this instantiation extern, so the base's members are generated here; without
// this line its users would not link.
template class tBaseAOImmedTransferPrimitive<tPolyWriteAOImmedTransferPrimitiveTraits>;

namespace {

namespace nCode = nQXQuarl000::nStatusCode;
constexpr const nQXQuarl000::tReportSource& kSource = tPolyWriteAOImmedTransferPrimitiveTraits::kSource;

}  // namespace

tPolyWriteAOImmedTransferPrimitive::tPolyWriteAOImmedTransferPrimitive() = default;

std::uint32_t tPolyWriteAOImmedTransferPrimitive::write(std::uint32_t n, std::uint32_t, const void* data, const void*,
                                                        tStatus2& status) {
    // The batch goes out through the last DAC: without one there is nothing to write it through.
    if (!canWrite(n, data, true, status)) return 0;
    const std::uint32_t count = dacs_->getCount();
    const bool update = nAOUpdateData::wantsUpdate(config_);
    using tBatch = nQXVEXOP100::iPolyWriteAO_DACPrimitive::tBatch;
    tBatch first;
    tBatch second;
    std::uint64_t offset = 0;
    std::uint32_t written = 0;
    while (written < n && status.isNotFatal()) {
        nQXVEXOP100::iPolyWriteAO_DACPrimitive* last = nullptr;
        for (std::uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
            nQXVEXOP100::iAO_DACPrimitive* dac = dacs_->getDAC(i, status);
            void* typed = dac != nullptr
                              ? dac->___TEXHUNDynamicCast(&nQXVEXOP100::iPolyWriteAO_DACPrimitive::___classID)
                              : nullptr;
            // Tested before the cast result, so that an error from getDAC is kept and not replaced
            // by kCastFailed.
            if (status.isFatal()) return written;
            // Leaving here skips writeBatch, so codes already queued for this update are never
            // written.
            if (typed == nullptr) {
                status.clear();
                status.code = nCode::kCastFailed;
                return written;
            }
            last = static_cast<nQXVEXOP100::iPolyWriteAO_DACPrimitive*>(typed);
            const std::int16_t code = nAOUpdateData::codeAt(data, offset);
            last->queueValue(&code, first, second, status);
            // With two DACs and a stride of 2, the first update reads offsets 0 and 2, the second
            // 4 and 6.
            offset += config_.valueStride;
        }
        // A batch that failed to grow shows only in its own flag, so it is turned into a status
        // before writeBatch could send it incomplete.
        if (status.isNotFatal() && (first.allocationFailed() || second.allocationFailed()))
            kSource.report(status, nCode::kOutOfMemory, kBatchLine);
        if (status.isNotFatal()) last->writeBatch(first, second, status);
        if (update && status.isNotFatal()) updateSource_->softwareUpdate(status);
        if (status.isNotFatal()) ++written;
        // Both batches outlive the pass; without emptying them the next update would send these
        // codes again.
        first._erase(0, first.size());
        second._erase(0, second.size());
    }
    return written;
}

}  // namespace nQXVEXOR100
