#include "source/qxkavr/ao/tAOImmedTransferPrimitive.h"

#include "broker/classRegistration.h"
#include "source/qxkavr/ao/aoUpdateData.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tAOImmedTransferPrimitive)

namespace nQXVEXOR100 {

namespace {

namespace nCode = nQXQuarl000::nStatusCode;
constexpr nQXQuarl000::tReportSource kSource("qxkavr/aoRefactor/tAOImmedTransferPrimitive");

} // namespace

tAOImmedTransferPrimitive::tAOImmedTransferPrimitive() : config_(), dacs_(nullptr), updateSource_(nullptr) {}

std::uint32_t tAOImmedTransferPrimitive::write(std::uint32_t n, std::uint32_t, const void* data, const void*,
                                               tStatus2& status) {
    if (status.isFatal() || n == 0) return 0;
    if (dacs_ == nullptr || data == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoDACsLine);
        return 0;
    }
    const bool update = nAOUpdateData::wantsUpdate(config_);
    if (update && updateSource_ == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoUpdateSourceLine);
        return 0;
    }
    // The container and the stride stay at hand across the DACs' calls.
    const nQXVEXOP100::tMultiAO_DACPrimitive& dacs = *dacs_;
    const std::uint32_t count = dacs.getCount();
    const std::uint32_t stride = config_.valueStride;
    std::uint64_t offset = 0;
    std::uint32_t written = 0;
    while (written < n) {
        for (std::uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
            nQXVEXOP100::iAO_DACPrimitive* dac = dacs.getDAC(i, status);
            const std::int16_t code = nAOUpdateData::codeAt(data, offset);
            if (dac != nullptr)
                dac->writeValue(&code, status);
            else if (status.isNotFatal())
                kSource.report(status, nCode::kMissingObject, kNoDACsLine);
            offset += stride;
        }
        if (update && status.isNotFatal()) updateSource_->softwareUpdate(status);
        if (status.isFatal()) break;
        ++written;
    }
    return written;
}

std::uint32_t tAOImmedTransferPrimitive::writeSecond(std::uint32_t, std::uint32_t, const void*, const void*,
                                                     tStatus2& status) {
    if (status.isNotFatal())
        kSource.report(status, nCode::kOutputStreamOperationNotSupported, kSecondWriteLine);
    return 0;
}

void tAOImmedTransferPrimitive::setSettings(const tAOImmedTransferConfig& config, tStatus2& status) {
    if (status.isNotFatal()) config_ = config;
}

namespace {
void refuse(nQXHLOG100::tStatus2& status, std::uint32_t line) {
    if (status.isNotFatal()) kSource.report(status, nCode::kActionNotSupported, line);
}
} // namespace

void tAOImmedTransferPrimitive::commit(tStatus2& status) {
    refuse(status, kCommitLine);
}
void tAOImmedTransferPrimitive::arm(tStatus2& status) {
    refuse(status, kArmLine);
}
void tAOImmedTransferPrimitive::start(tStatus2& status) {
    refuse(status, kStartLine);
}
void tAOImmedTransferPrimitive::stop(tStatus2& status) {
    refuse(status, kStopLine);
}
void tAOImmedTransferPrimitive::disarm(tStatus2& status) {
    refuse(status, kDisarmLine);
}
void tAOImmedTransferPrimitive::uncommit(tStatus2& status) {
    refuse(status, kUncommitLine);
}
void tAOImmedTransferPrimitive::setAOBankPrimitive(nQXVEXOP100::tAOBankPrimitive*, tStatus2& status) {
    refuse(status, kBankLine);
}

void tAOImmedTransferPrimitive::setMultiDACPrimitive(nQXVEXOP100::tMultiAO_DACPrimitive* dacs,
                                                     tStatus2& status) {
    if (status.isNotFatal()) dacs_ = dacs;
}

void tAOImmedTransferPrimitive::setUpdateSource(iAOUpdateSource* source, tStatus2& status) {
    if (status.isNotFatal()) updateSource_ = source;
}

} // namespace nQXVEXOR100
