#include "source/qxkavp/kdx3/ao/tKDX3AOTranslator.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "vexory/qxkavp/output/outputEnumTranslators.gen.h"

namespace nQXVEXOP100 {
namespace {

using namespace nQXKDX3100::nHelperSequence;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ao/tKDX3AOTranslator");
constexpr std::uint32_t kNoHelperLine = 30;

constexpr std::uint32_t kOutputControlMask = 0xFFF;
constexpr std::uint32_t kKeepAllButGroup2 = 0x03FFFFFF;
constexpr std::uint32_t kKeepAllButGroup1 = 0xFF03FFFF;
constexpr std::uint32_t kGroup0EnableBit = 8;

std::int32_t settingsValue(std::uint32_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

tKDX3AOTranslator::tKDX3AOTranslator(nQXKDX3100::tKDX3AOHelper* helper) : helper_(helper) {}

tKDX3AOTranslator::~tKDX3AOTranslator() = default;

nQXKDX3100::tKDX3AOHelper* tKDX3AOTranslator::helperOrReport(tStatus2& status) const {
    if (helper_ != nullptr && helper_->map != nullptr) return helper_;
    kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoHelperLine);
    return nullptr;
}

void tKDX3AOTranslator::reset(tStatus2& status) {
    if (status.isFatal()) return;
    if (nQXKDX3100::tKDX3AOHelper* const helper = helperOrReport(status)) helper->reset(status);
}

void tKDX3AOTranslator::programTriggerSelect0(std::uint32_t source, std::uint32_t polarity, tStatus2& status) {
    if (status.isFatal()) return;
    const std::uint32_t polarityField = translateAOTrigger0Polarity(settingsValue(polarity), status);
    const std::uint32_t sourceField = translateAOTrigger0Source(settingsValue(source), status);
    if (status.isFatal()) return;
    if (nQXKDX3100::tKDX3AOHelper* const helper = helperOrReport(status))
        helper->programTriggerSelect0(sourceField, polarityField, source != 0 ? 1 : 0, status);
}

void tKDX3AOTranslator::programTriggerSelect1(std::uint32_t source, std::uint32_t polarity, std::uint32_t third,
                                              tStatus2& status) {
    if (status.isFatal()) return;
    const std::uint32_t polarityField = translateAOTriggerPolarity(settingsValue(polarity), status);
    const std::uint32_t sourceField = translateAOTrigger1Source(settingsValue(source), status);
    if (status.isFatal()) return;
    if (nQXKDX3100::tKDX3AOHelper* const helper = helperOrReport(status))
        helper->programTriggerSelect1(sourceField, polarityField, third, status);
}

void tKDX3AOTranslator::programTriggerSelect2(std::uint32_t source, std::uint32_t polarity, tStatus2& status) {
    if (status.isFatal()) return;
    const std::uint32_t polarityField = translateAOTriggerPolarity(settingsValue(polarity), status);
    const std::uint32_t sourceField = translateAOTrigger2Source(settingsValue(source), status);
    if (status.isFatal()) return;
    if (nQXKDX3100::tKDX3AOHelper* const helper = helperOrReport(status))
        helper->programTriggerSelect2(sourceField, polarityField, status);
}

void tKDX3AOTranslator::writeOutputControlValue(std::uint32_t value, tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tKDX3AOHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return;
    helper->map->AO_ProgFIFO_Flag_Register.writeRegister(static_cast<std::uint16_t>(value & kOutputControlMask),
                                                         &status);
    flushBlock(helper->map->accessor, &status);
}

void tKDX3AOTranslator::clearTriggerSelect2(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tKDX3AOHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return;
    auto& select = helper->map->AO_Trigger_Select_Register;
    select.setRegister(select.shadow & kKeepAllButGroup2, &status);
}

void tKDX3AOTranslator::setTriggerSelect0Enable(std::uint32_t flag, tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tKDX3AOHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return;
    storeBit(helper->map->AO_Trigger_Select_Register, kGroup0EnableBit, flag, &status);
}

void tKDX3AOTranslator::clearTriggerSelect1(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tKDX3AOHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return;
    auto& select = helper->map->AO_Trigger_Select_Register;
    select.setRegister(select.shadow & kKeepAllButGroup1, &status);
}

void tKDX3AOTranslator::flushTriggerSelect(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tKDX3AOHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return;
    helper->map->AO_Trigger_Select_Register.flush(&status, false);
    flushBlock(helper->map->accessor, &status);
}

std::int32_t tKDX3AOTranslator::getStatusBit25Code() { return nQXQuarl000::nStatusCode::kAOStatusBit25Error; }

}  // namespace nQXVEXOP100
