#include "source/qxkavp/kdx3/cdio/tKDX3DOTranslator.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "vexory/qxkavp/output/outputEnumTranslators.gen.h"

namespace nQXVEXOP100 {
namespace {

using namespace nQXKDX3100::nHelperSequence;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/cdio/tKDX3DOTranslator");
constexpr std::uint32_t kNoHelperLine = 30;

// The block's output-control word sits at 0x30 and takes 12 bits.
constexpr std::uint32_t kOutputControlMask = 0xFFF;
constexpr std::uint32_t kKeepAllButGroup2 = 0x03FFFFFF;
constexpr std::uint32_t kKeepAllButGroup1 = 0xFF03FFFF;
constexpr std::uint32_t kGroup0EnableBit = 8;

std::int32_t settingsValue(std::uint32_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

tKDX3DOTranslator::tKDX3DOTranslator(nQXKDX3100::tKDX3DOHelper* helper) : helper_(helper) {}

tKDX3DOTranslator::~tKDX3DOTranslator() = default;

nQXKDX3100::tKDX3DOHelper* tKDX3DOTranslator::helperOrReport(tStatus2& status) const {
    if (helper_ != nullptr && helper_->map != nullptr) return helper_;
    kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoHelperLine);
    return nullptr;
}

void tKDX3DOTranslator::reset(tStatus2& status) {
    if (status.isFatal()) return;
    if (nQXKDX3100::tKDX3DOHelper* const helper = helperOrReport(status)) helper->reset(status);
}

void tKDX3DOTranslator::programTriggerSelect0(std::uint32_t source, std::uint32_t polarity, tStatus2& status) {
    if (status.isFatal()) return;
    const std::uint32_t sourceField = translateDOTrigger0Source(settingsValue(source), status);
    const std::uint32_t polarityField = translateDOTrigger0Polarity(settingsValue(polarity), status);
    if (status.isFatal()) return;
    if (nQXKDX3100::tKDX3DOHelper* const helper = helperOrReport(status))
        helper->programTriggerSelect0(sourceField, polarityField, source != 0 ? 1 : 0, status);
}

void tKDX3DOTranslator::programTriggerSelect1(std::uint32_t source, std::uint32_t polarity, std::uint32_t third,
                                              tStatus2& status) {
    if (status.isFatal()) return;
    const std::uint32_t sourceField = translateDOTrigger1Source(settingsValue(source), status);
    const std::uint32_t polarityField = translateDOTriggerPolarity(settingsValue(polarity), status);
    if (status.isFatal()) return;
    if (nQXKDX3100::tKDX3DOHelper* const helper = helperOrReport(status))
        helper->programTriggerSelect1(sourceField, polarityField, third, status);
}

void tKDX3DOTranslator::programTriggerSelect2(std::uint32_t source, std::uint32_t polarity, tStatus2& status) {
    if (status.isFatal()) return;
    const std::uint32_t sourceField = translateDOTrigger2Source(settingsValue(source), status);
    const std::uint32_t polarityField = translateDOTriggerPolarity(settingsValue(polarity), status);
    if (status.isFatal()) return;
    if (nQXKDX3100::tKDX3DOHelper* const helper = helperOrReport(status))
        helper->programTriggerSelect2(sourceField, polarityField, status);
}

void tKDX3DOTranslator::writeOutputControlValue(std::uint32_t value, tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tKDX3DOHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return;
    helper->map->DO_ProgFIFO_Flag_Register.writeRegister(static_cast<std::uint16_t>(value & kOutputControlMask),
                                                         &status);
    flushBlock(helper->map->accessor, &status);
}

void tKDX3DOTranslator::clearTriggerSelect2(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tKDX3DOHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return;
    auto& select = helper->map->DO_Trigger_Select_Register;
    select.setRegister(select.shadow & kKeepAllButGroup2, &status);
}

void tKDX3DOTranslator::setTriggerSelect0Enable(std::uint32_t flag, tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tKDX3DOHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return;
    storeBit(helper->map->DO_Trigger_Select_Register, kGroup0EnableBit, flag & 1, &status);
}

void tKDX3DOTranslator::clearTriggerSelect1(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tKDX3DOHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return;
    auto& select = helper->map->DO_Trigger_Select_Register;
    select.setRegister(select.shadow & kKeepAllButGroup1, &status);
}

void tKDX3DOTranslator::flushTriggerSelect(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tKDX3DOHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return;
    helper->map->DO_Trigger_Select_Register.flush(&status, false);
    flushBlock(helper->map->accessor, &status);
}

std::int32_t tKDX3DOTranslator::getStatusBit25Code() { return nQXQuarl000::nStatusCode::kDOStatusBit25Error; }

}  // namespace nQXVEXOP100
