#include "source/qxkavp/kdx3/cdio/tKDX3DITranslator.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "vexory/qxkavp/kdx3/input/inputEnumTranslators.gen.h"

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;
using nQXQuarl000::nStatusCode::kMissingObject;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/cdio/tKDX3DITranslator");
constexpr std::uint32_t kNoHelperLine = 44;
constexpr std::uint32_t kNoRecordLine = 52;

constexpr std::uint32_t kEndOfScanSource = 13;
constexpr std::uint32_t kScanOverrunSource = 8;
constexpr std::uint32_t kDMASelectBit7 = 7;

// The field values of a trigger source and its polarity; false, leaving the translator's report in
// the status, when a value is not listed. The source is translated first.
template <std::uint32_t (*translateSource)(std::int32_t, const nQXQuarl000::tStatusRef&)>
bool translateTrigger(std::int32_t source, std::int32_t polarity, std::uint32_t& sourceField,
                      std::uint32_t& polarityField, nQXHLOG100::tStatus2& status) {
    sourceField = translateSource(source, status);
    polarityField = inputEnumTranslator10(polarity, status);
    return !status.isFatal();
}

}  // namespace

tKDX3DITranslator::tKDX3DITranslator(nQXKDX3100::tKDX3DIInterruptDispatcher* dispatcher,
                                     nQXKDX3100::tKDX3DIHelper* diHelper, tStatus2&)
    : dispatcher_(dispatcher), diHelper_(diHelper) {}

tKDX3DITranslator::~tKDX3DITranslator() = default;

nQXKDX3100::tKDX3DIHelper* tKDX3DITranslator::helperOrReport(tStatus2& status) const {
    if (diHelper_ == nullptr || diHelper_->map == nullptr) {
        kSource.report(status, kMissingObject, kNoHelperLine);
        return nullptr;
    }
    return diHelper_;
}

tKDX3DITranslator::tData* tKDX3DITranslator::recordOrReport(std::uint32_t source, tStatus2* status) const {
    tData* const record = dispatcher_ != nullptr ? dispatcher_->getInterruptData(source) : nullptr;
    if (record == nullptr) kSource.report(status, kMissingObject, kNoRecordLine);
    return record;
}

void tKDX3DITranslator::reset(tStatus2& status) {
    if (status.isFatal()) return;
    if (nQXKDX3100::tKDX3DIHelper* const helper = helperOrReport(status)) helper->reset(status);
}

void tKDX3DITranslator::programDataWidth(const tDataFormat*, tStatus2&) {}

std::uint16_t tKDX3DITranslator::readFIFOData16(tStatus2& status) {
    if (status.isFatal()) return 0;
    nQXKDX3100::tKDX3DIHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return 0;
    auto& data = helper->map->DI_FIFO_Data_Register16;
    data.refresh(&status);
    return status.isFatal() ? 0 : data.shadow;
}

std::uint32_t tKDX3DITranslator::readFIFOData32(tStatus2& status) {
    if (status.isFatal()) return 0;
    nQXKDX3100::tKDX3DIHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return 0;
    auto& data = helper->map->DI_FIFO_Data_Register;
    data.refresh(&status);
    return data.shadow;
}

void tKDX3DITranslator::programTriggerSelect2(std::int32_t source, std::int32_t polarity, tStatus2& status) {
    if (status.isFatal()) return;
    std::uint32_t sourceField = 0, polarityField = 0;
    if (!translateTrigger<inputEnumTranslator22>(source, polarity, sourceField, polarityField, status)) return;
    if (nQXKDX3100::tKDX3DIHelper* const helper = helperOrReport(status))
        helper->programTriggerSelect2(sourceField, polarityField, status);
}

void tKDX3DITranslator::programTriggerSelect0(std::int32_t source, std::int32_t polarity, bool edge,
                                              tStatus2& status) {
    if (status.isFatal()) return;
    std::uint32_t sourceField = 0, polarityField = 0;
    if (!translateTrigger<inputEnumTranslator28>(source, polarity, sourceField, polarityField, status)) return;
    if (nQXKDX3100::tKDX3DIHelper* const helper = helperOrReport(status))
        helper->programTriggerSelect0(sourceField, polarityField, edge ? 1 : 0, status);
}

void tKDX3DITranslator::programTriggerSelect1(std::int32_t source, std::int32_t polarity, bool edge,
                                              tStatus2& status) {
    if (status.isFatal()) return;
    std::uint32_t sourceField = 0, polarityField = 0;
    if (!translateTrigger<inputEnumTranslator25>(source, polarity, sourceField, polarityField, status)) return;
    if (nQXKDX3100::tKDX3DIHelper* const helper = helperOrReport(status))
        helper->programTriggerSelect1(sourceField, polarityField, edge ? 1 : 0, status);
}

void tKDX3DITranslator::programTriggerSelect3(std::int32_t source, std::int32_t polarity, tStatus2& status) {
    if (status.isFatal()) return;
    std::uint32_t sourceField = 0, polarityField = 0;
    if (!translateTrigger<inputEnumTranslator18>(source, polarity, sourceField, polarityField, status)) return;
    if (nQXKDX3100::tKDX3DIHelper* const helper = helperOrReport(status))
        helper->programTriggerSelect3(sourceField, polarityField, status);
}

void tKDX3DITranslator::programTriggerSelectReg2Group2(std::int32_t, std::int32_t, bool, tStatus2&) {}

void tKDX3DITranslator::setDataModeBit7(bool value, tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tKDX3DIHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return;
    auto& select = helper->map->DI_DMA_Select_Register;
    storeBit(select, kDMASelectBit7, value ? 1 : 0, &status);
    select.flush(&status, false);
    flushBlock(helper->map->accessor, &status);
}

std::int32_t tKDX3DITranslator::getOverrunErrorCode() { return nQXQuarl000::nStatusCode::kDIOverrun; }

std::int32_t tKDX3DITranslator::getScanOverrunErrorCode() { return nQXQuarl000::nStatusCode::kDIScanOverrun; }

void tKDX3DITranslator::installHandlers(std::uint32_t source, tPrimary* primary, tSecondary* secondary,
                                        tStatus2& status) {
    if (status.isFatal()) return;
    if (tData* const record = recordOrReport(source, &status)) record->installHandlers(primary, secondary, &status);
}

// The source's counts start again from 0 each time it is enabled.
void tKDX3DITranslator::enableSource(std::uint32_t source, bool on, tStatus2* status) {
    if (status != nullptr && status->isFatal()) return;
    tData* const record = recordOrReport(source, status);
    if (record == nullptr) return;
    if (on) {
        record->primaryCount.exchange(0);
        record->secondaryCount.exchange(0);
    }
    record->getController()->enable(on, status);
}

void tKDX3DITranslator::acknowledgeSource(std::uint32_t source, tStatus2& status) {
    if (status.isFatal()) return;
    if (tData* const record = recordOrReport(source, &status)) record->getController()->acknowledge(status);
}

void tKDX3DITranslator::clearHandlers(std::uint32_t source, tStatus2* status) {
    if (status != nullptr && status->isFatal()) return;
    if (tData* const record = recordOrReport(source, status)) record->clearHandlers(nullptr, nullptr, status);
}

void tKDX3DITranslator::setSource13Handlers(tPrimary* primary, tSecondary* secondary, tStatus2& status) {
    installHandlers(kEndOfScanSource, primary, secondary, status);
}
void tKDX3DITranslator::enableSource13(tStatus2& status) { enableSource(kEndOfScanSource, true, &status); }
void tKDX3DITranslator::disableSource13(tStatus2* status) { enableSource(kEndOfScanSource, false, status); }
void tKDX3DITranslator::acknowledgeSource13(tStatus2& status) { acknowledgeSource(kEndOfScanSource, status); }
void tKDX3DITranslator::clearSource13Handlers(tPrimary*, tSecondary*, tStatus2* status) {
    clearHandlers(kEndOfScanSource, status);
}

void tKDX3DITranslator::setSource8Handlers(tPrimary* primary, tSecondary* secondary, tStatus2& status) {
    installHandlers(kScanOverrunSource, primary, secondary, status);
}
void tKDX3DITranslator::enableSource8(tStatus2& status) { enableSource(kScanOverrunSource, true, &status); }
void tKDX3DITranslator::disableSource8(tStatus2* status) { enableSource(kScanOverrunSource, false, status); }
void tKDX3DITranslator::acknowledgeSource8(tStatus2& status) { acknowledgeSource(kScanOverrunSource, status); }
void tKDX3DITranslator::clearSource8Handlers(tPrimary*, tSecondary*, tStatus2* status) {
    clearHandlers(kScanOverrunSource, status);
}

}  // namespace nQXVEXOP100
