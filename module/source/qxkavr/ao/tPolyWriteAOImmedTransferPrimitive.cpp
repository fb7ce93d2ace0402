#include "source/qxkavr/ao/tPolyWriteAOImmedTransferPrimitive.h"

#include "broker/classRegistration.h"
#include "source/qxkavr/ao/aoUpdateData.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tPolyWriteAOImmedTransferPrimitive)

namespace nQXVEXOR100 {

namespace {

namespace nCode = nQXQuarl000::nStatusCode;
constexpr nQXQuarl000::tReportSource kSource("qxkavr/aoRefactor/tPolyWriteAOImmedTransferPrimitive");

} // namespace

tPolyWriteAOImmedTransferPrimitive::tPolyWriteAOImmedTransferPrimitive()
    : config_(), dacs_(nullptr), updateSource_(nullptr) {}

std::uint32_t tPolyWriteAOImmedTransferPrimitive::write(std::uint32_t n, std::uint32_t, const void* data,
                                                        const void*, tStatus2& status) {
    if (status.isFatal() || n == 0) return 0;
    const std::uint32_t count = dacs_ != nullptr ? dacs_->getCount() : 0;
    // The batch goes out through the last DAC: without one there is nothing to write it through.
    if (count == 0 || data == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoDACsLine);
        return 0;
    }
    const bool update = nAOUpdateData::wantsUpdate(config_);
    if (update && updateSource_ == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoUpdateSourceLine);
        return 0;
    }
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
            if (status.isFatal()) return written;
            if (typed == nullptr) {
                status.clear();
                status.code = nCode::kCastFailed;
                return written;
            }
            last = static_cast<nQXVEXOP100::iPolyWriteAO_DACPrimitive*>(typed);
            const std::int16_t code = nAOUpdateData::codeAt(data, offset);
            last->queueValue(&code, first, second, status);
            offset += config_.valueStride;
        }
        if (status.isNotFatal() && (first.allocationFailed() || second.allocationFailed()))
            kSource.report(status, nCode::kOutOfMemory, kBatchLine);
        if (status.isNotFatal()) last->writeBatch(first, second, status);
        if (update && status.isNotFatal()) updateSource_->softwareUpdate(status);
        if (status.isNotFatal()) ++written;
        first._erase(0, first.size());
        second._erase(0, second.size());
    }
    return written;
}

std::uint32_t tPolyWriteAOImmedTransferPrimitive::writeSecond(std::uint32_t, std::uint32_t, const void*,
                                                              const void*, tStatus2& status) {
    if (status.isNotFatal())
        kSource.report(status, nCode::kOutputStreamOperationNotSupported, kSecondWriteLine);
    return 0;
}

void tPolyWriteAOImmedTransferPrimitive::setSettings(const tAOImmedTransferConfig& config, tStatus2& status) {
    if (status.isNotFatal()) config_ = config;
}

namespace {
void refuse(nQXHLOG100::tStatus2& status, std::uint32_t line) {
    if (status.isNotFatal()) kSource.report(status, nCode::kActionNotSupported, line);
}
} // namespace

void tPolyWriteAOImmedTransferPrimitive::commit(tStatus2& status) {
    refuse(status, kCommitLine);
}
void tPolyWriteAOImmedTransferPrimitive::arm(tStatus2& status) {
    refuse(status, kArmLine);
}
void tPolyWriteAOImmedTransferPrimitive::start(tStatus2& status) {
    refuse(status, kStartLine);
}
void tPolyWriteAOImmedTransferPrimitive::stop(tStatus2& status) {
    refuse(status, kStopLine);
}
void tPolyWriteAOImmedTransferPrimitive::disarm(tStatus2& status) {
    refuse(status, kDisarmLine);
}
void tPolyWriteAOImmedTransferPrimitive::uncommit(tStatus2& status) {
    refuse(status, kUncommitLine);
}
void tPolyWriteAOImmedTransferPrimitive::setAOBankPrimitive(nQXVEXOP100::tAOBankPrimitive*,
                                                            tStatus2& status) {
    refuse(status, kBankLine);
}

void tPolyWriteAOImmedTransferPrimitive::setMultiDACPrimitive(nQXVEXOP100::tMultiAO_DACPrimitive* dacs,
                                                              tStatus2& status) {
    if (status.isNotFatal()) dacs_ = dacs;
}

void tPolyWriteAOImmedTransferPrimitive::setUpdateSource(iAOUpdateSource* source, tStatus2& status) {
    if (status.isNotFatal()) updateSource_ = source;
}

} // namespace nQXVEXOR100
