#include "source/qxkavp/kdx3/cdio/tKDX3DITranslator.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/ai/inputTriggerSelectSteps.h"
#include "vexory/qxkavp/kdx3/input/inputEnumTranslators.gen.h"

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/cdio/tKDX3DITranslator");
constexpr std::uint32_t kNoHelperLine = 44;
constexpr std::uint32_t kNoRecordLine = 52;

constexpr std::uint32_t kDMASelectBit7 = 7;

// A trigger slot: the group's source translator, the block's polarity translator, then the helper's
// slot with both fields.
template <nInputTriggerSelectSteps::tEnumTranslator translateSource, class tSlot, class... tExtra>
void programTrigger(nQXKDX3100::tKDX3DIHelper* helper, tSlot slot, std::int32_t source, std::int32_t polarity,
                    nQXHLOG100::tStatus2& status, tExtra... extra) {
    nInputTriggerSelectSteps::program<translateSource, inputEnumTranslator10>(helper, kSource, kNoHelperLine, slot,
                                                                              source, polarity, status, extra...);
}

}  // namespace

tKDX3DITranslator::tKDX3DITranslator(nQXKDX3100::tKDX3DIInterruptDispatcher* dispatcher,
                                     nQXKDX3100::tKDX3DIHelper* diHelper, tStatus2&)
    : tKDX3InputTranslatorSources(dispatcher, kSource, kNoRecordLine), diHelper_(diHelper) {}

tKDX3DITranslator::~tKDX3DITranslator() = default;

nQXKDX3100::tKDX3DIHelper* tKDX3DITranslator::helperOrReport(tStatus2& status) const {
    return nInputTriggerSelectSteps::helperOrReport(diHelper_, kSource, kNoHelperLine, status);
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
    programTrigger<inputEnumTranslator22>(diHelper_, &nQXKDX3100::tKDX3DIHelper::programTriggerSelect2, source,
                                          polarity, status);
}

void tKDX3DITranslator::programTriggerSelect0(std::int32_t source, std::int32_t polarity, bool edge,
                                              tStatus2& status) {
    programTrigger<inputEnumTranslator28>(diHelper_, &nQXKDX3100::tKDX3DIHelper::programTriggerSelect0, source,
                                          polarity, status, edge ? 1u : 0u);
}

void tKDX3DITranslator::programTriggerSelect1(std::int32_t source, std::int32_t polarity, bool edge,
                                              tStatus2& status) {
    programTrigger<inputEnumTranslator25>(diHelper_, &nQXKDX3100::tKDX3DIHelper::programTriggerSelect1, source,
                                          polarity, status, edge ? 1u : 0u);
}

void tKDX3DITranslator::programTriggerSelect3(std::int32_t source, std::int32_t polarity, tStatus2& status) {
    programTrigger<inputEnumTranslator18>(diHelper_, &nQXKDX3100::tKDX3DIHelper::programTriggerSelect3, source,
                                          polarity, status);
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
