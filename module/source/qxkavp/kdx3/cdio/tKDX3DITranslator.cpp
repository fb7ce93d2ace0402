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
    : tKDX3InputTranslatorSources(dispatcher, kSource, kNoRecordLine), diHelper_(diHelper) {}

tKDX3DITranslator::~tKDX3DITranslator() = default;

nQXKDX3100::tKDX3DIHelper* tKDX3DITranslator::helperOrReport(tStatus2& status) const {
    if (diHelper_ == nullptr || diHelper_->map == nullptr) {
        kSource.report(status, kMissingObject, kNoHelperLine);
        return nullptr;
    }
    return diHelper_;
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

}  // namespace nQXVEXOP100
