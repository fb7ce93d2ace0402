/*
 * Routes an analog trigger's source through the multiplexer in the board FPGA, using a single code
 * per source. The shared frame runs the programming and calls back into programSource, which looks
 * the code up and writes it in one field. A source without a code is reported before the register
 * is touched.
 */
#include "source/qxkavp/kdx3/tQuentaAnalogTriggerPrimitive.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tQuentaAnalogTriggerPrimitive");
constexpr std::uint32_t kMissingLine = 52;
constexpr std::uint32_t kSourceLine = 138;
constexpr std::uint32_t kSettleLine = 160;

}  // namespace

tQuentaAnalogTriggerPrimitive::tQuentaAnalogTriggerPrimitive(iReferenceVoltagePrimitive* pwmA,
                                                             iReferenceVoltagePrimitive* pwmB,
                                                             const nQXVEXORLP100::tDeviceCaps* caps,
                                                             tDrevokQuentaBus* bus, tStatus2& status)
    : tFpgaAnalogTriggerPrimitive(pwmA, pwmB, caps, bus != nullptr ? &bus->bus : nullptr,
                                  bus != nullptr ? bus->quenta : nullptr, kSource, kMissingLine, kSettleLine,
                                  status) {}

tQuentaAnalogTriggerPrimitive::~tQuentaAnalogTriggerPrimitive() = default;

// On false the code is left as the caller set it. Channels take codes 0 to 15 and 0x20 to 0x2F, so
// they never collide with 16 and 24 of types 2 and 3. Channel 19 gives 3 | 0x20 = 0x23, channel 27
// gives 11 | 0x20 = 0x2B.
bool tQuentaAnalogTriggerPrimitive::sourceCode(std::uint32_t type, std::uint32_t channel, std::uint8_t& code) {
    if (type == kChannelSource) {
        if (channel >= kChannels) return false;
        // Banks of eight: 0-7 and 8-15 as they are, 16-23 at 0x20, 24-31 at 0x28.
        code = static_cast<std::uint8_t>(channel < 16 ? channel : (channel - 16) | 0x20);
        return true;
    }
    // Types 2 and 3 have one fixed code each, whatever the channel.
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
    std::uint8_t code = 0;
    if (!sourceOffered(sourceCode(sourceType, sourceChannel, code), kSource, kSourceLine, status)) return;
    fpga_->AITriggerConfigCtrlStat.setField(nQXVEXORLP100::tQuenta::tAITriggerConfigCtrlStat::kAiTrigSelField, code,
                                            &status);
    // Not forced, so this step does not insist on a write when the code is the one already held.
    fpga_->AITriggerConfigCtrlStat.flush(&status, false);
}

void tQuentaAnalogTriggerPrimitive::program(tStatus2& status) {
    // Tells the frame whether the multiplexer map exists, since programSource uses fpga_ without a
    // check of its own.
    programFrame(fpga_ != nullptr, kSource, kMissingLine, kSettleLine, status,
                 [this](tStatus2& s) { programSource(s); });
}

}  // namespace nQXVEXOP100
