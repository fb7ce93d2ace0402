#include "source/qxkavp/kdx3/tMalvoraAnalogTriggerPrimitive.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tMalvoraAnalogTriggerPrimitive");
constexpr std::uint32_t kMissingLine = 39;
constexpr std::uint32_t kSourceLine = 125;
constexpr std::uint32_t kSettleLine = 150;
constexpr std::uint32_t kIndexField = 1;  // bits 0-2
constexpr std::uint32_t kGroupField = 2;  // bits 3-5

const nQXVEXORLP100::tAnalogTriggerCaps* triggerCapsOf(const nQXVEXORLP100::tDeviceCaps* caps) {
    return caps != nullptr && caps->analogInput != nullptr ? caps->analogInput->analogTrigger : nullptr;
}

}  // namespace

tMalvoraAnalogTriggerPrimitive::tMalvoraAnalogTriggerPrimitive(iReferenceVoltagePrimitive* pwmA,
                                                               iReferenceVoltagePrimitive* pwmB,
                                                               const nQXVEXORLP100::tDeviceCaps* caps,
                                                               tDrevokMalvoraBus* bus, tStatus2& status)
    : caps_(caps), fpga_(bus != nullptr ? bus->malvora : nullptr) {
    if (bus != nullptr) triggers_ = bus->bus.getTriggers(0, status);
    pwmA_ = pwmA;
    pwmB_ = pwmB;
    if (status.isFatal()) return;
    const nQXVEXORLP100::tAnalogTriggerCaps* triggerCaps = triggerCapsOf(caps_);
    if (triggerCaps == nullptr || fpga_ == nullptr || pwmA_ == nullptr || pwmB_ == nullptr || triggers_ == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kMissingLine);
        return;
    }
    std::int32_t code = 0;
    settleTimer_.setTimeout(triggerCaps->settleTime, kSettleUnit, &code);
    if (code < 0) kSource.report(status, code, kSettleLine);
    resetLevels(status);
}

tMalvoraAnalogTriggerPrimitive::~tMalvoraAnalogTriggerPrimitive() {
    if (state.isState2()) resetQuietly();
    caps_ = nullptr;
    fpga_ = nullptr;
    triggers_ = nullptr;
    pwmA_ = nullptr;
    pwmB_ = nullptr;
}

bool tMalvoraAnalogTriggerPrimitive::sourceCode(std::uint32_t type, std::uint32_t channel, std::uint8_t& group,
                                                std::uint8_t& index) {
    if (type == kChannelSource) {
        if (channel >= kChannels) return false;
        // Banks of eight: groups 0, 1, 4 and 5.
        static constexpr std::uint8_t kGroups[] = {0, 1, 4, 5};
        group = kGroups[channel / 8];
        index = static_cast<std::uint8_t>(channel % 8);
        return true;
    }
    if (type == 2) {
        group = kSourceType2Group;
        index = 0;
        return true;
    }
    return false;
}

void tMalvoraAnalogTriggerPrimitive::programSource(tStatus2& status) {
    if (status.isFatal()) return;
    std::uint8_t group = 0, index = 0;
    if (!sourceCode(sourceType, sourceChannel, group, index)) {
        kSource.report(status, nQXQuarl000::nStatusCode::kOutOfRange, kSourceLine);
        return;
    }
    // Group first, then the source within it: two writes, each forced.
    fpga_->AITriggerConfigCtrlStat.setField(kGroupField, group, &status);
    fpga_->AITriggerConfigCtrlStat.flush(&status, true);
    fpga_->AITriggerConfigCtrlStat.setField(kIndexField, index, &status);
    fpga_->AITriggerConfigCtrlStat.flush(&status, true);
}

void tMalvoraAnalogTriggerPrimitive::program(tStatus2& status) {
    if (status.isFatal()) return;
    if (!hasParts() || fpga_ == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kMissingLine);
        return;
    }
    programSource(status);
    programCondition(status);
    programLevels(status);
    settle(kSource, kSettleLine, status);
    state.setState2();
    if (status.isFatal()) resetQuietly();
}

void tMalvoraAnalogTriggerPrimitive::reset(tStatus2& status) {
    resetLevels(status);
}

void tMalvoraAnalogTriggerPrimitive::unprogram(tStatus2& status) {
    if (status.isFatal()) return;
    if (state.isState2()) resetQuietly();
}

}  // namespace nQXVEXOP100
