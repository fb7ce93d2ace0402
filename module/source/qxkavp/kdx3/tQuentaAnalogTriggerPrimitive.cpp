#include "source/qxkavp/kdx3/tQuentaAnalogTriggerPrimitive.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tQuentaAnalogTriggerPrimitive");
constexpr std::uint32_t kMissingLine = 52;
constexpr std::uint32_t kSourceLine = 138;
constexpr std::uint32_t kSettleLine = 160;
constexpr std::uint32_t kSelectField = 1;  // AiTrigSel, bits 0-5

const nQXVEXORLP100::tAnalogTriggerCaps* triggerCapsOf(const nQXVEXORLP100::tDeviceCaps* caps) {
    return caps != nullptr && caps->analogInput != nullptr ? caps->analogInput->analogTrigger : nullptr;
}

}  // namespace

tQuentaAnalogTriggerPrimitive::tQuentaAnalogTriggerPrimitive(iReferenceVoltagePrimitive* pwmA,
                                                             iReferenceVoltagePrimitive* pwmB,
                                                             const nQXVEXORLP100::tDeviceCaps* caps,
                                                             tDrevokQuentaBus* bus, tStatus2& status)
    : caps_(caps), fpga_(bus != nullptr ? bus->quenta : nullptr) {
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

tQuentaAnalogTriggerPrimitive::~tQuentaAnalogTriggerPrimitive() {
    if (state.isState2()) resetQuietly();
    caps_ = nullptr;
    fpga_ = nullptr;
    triggers_ = nullptr;
    pwmA_ = nullptr;
    pwmB_ = nullptr;
}

bool tQuentaAnalogTriggerPrimitive::sourceCode(std::uint32_t type, std::uint32_t channel, std::uint8_t& code) {
    if (type == kChannelSource) {
        if (channel >= kChannels) return false;
        // Banks of eight: 0-7 and 8-15 as they are, 16-23 at 0x20, 24-31 at 0x28.
        code = static_cast<std::uint8_t>(channel < 16 ? channel : (channel - 16) | 0x20);
        return true;
    }
    if (type == 2) {
        code = kSourceType2Code;
        return true;
    }
    if (type == 3) {
        code = kSourceType3Code;
        return true;
    }
    return false;
}

void tQuentaAnalogTriggerPrimitive::programSource(tStatus2& status) {
    if (status.isFatal()) return;
    std::uint8_t code = 0;
    if (!sourceCode(sourceType, sourceChannel, code)) {
        kSource.report(status, nQXQuarl000::nStatusCode::kOutOfRange, kSourceLine);
        return;
    }
    fpga_->AITriggerConfigCtrlStat.setField(kSelectField, code, &status);
    fpga_->AITriggerConfigCtrlStat.flush(&status, false);
}

void tQuentaAnalogTriggerPrimitive::program(tStatus2& status) {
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

void tQuentaAnalogTriggerPrimitive::reset(tStatus2& status) {
    resetLevels(status);
}

void tQuentaAnalogTriggerPrimitive::unprogram(tStatus2& status) {
    if (status.isFatal()) return;
    if (state.isState2()) resetQuietly();
}

}  // namespace nQXVEXOP100
