/*
 * Routes an analog trigger's source through the multiplexer in the board FPGA. The shared frame
 * runs the programming and calls back into programSource, which turns the source type and channel
 * into a group and an index and writes them one after the other. A source without a code is
 * reported before any register is touched.
 */
#include "source/qxkavp/kdx3/tMalvoraAnalogTriggerPrimitive.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tMalvoraAnalogTriggerPrimitive");
constexpr std::uint32_t kMissingLine = 39;
constexpr std::uint32_t kSourceLine = 125;
constexpr std::uint32_t kSettleLine = 150;
using tSelect = nQXVEXORLP100::tMalvora::tAITriggerConfigCtrlStat;

}  // namespace

// The bus is tested for null before its members are taken, so a null bus reaches the base as a
// null chip bus and a null map and is reported there.
tMalvoraAnalogTriggerPrimitive::tMalvoraAnalogTriggerPrimitive(iReferenceVoltagePrimitive* pwmA,
                                                               iReferenceVoltagePrimitive* pwmB,
                                                               const nQXVEXORLP100::tDeviceCaps* caps,
                                                               tDrevokMalvoraBus* bus, tStatus2& status)
    : tFpgaAnalogTriggerPrimitive(pwmA, pwmB, caps, bus != nullptr ? &bus->bus : nullptr,
                                  bus != nullptr ? bus->malvora : nullptr, kSource, kMissingLine, kSettleLine,
                                  status) {}

tMalvoraAnalogTriggerPrimitive::~tMalvoraAnalogTriggerPrimitive() = default;

bool tMalvoraAnalogTriggerPrimitive::sourceCode(std::uint32_t type, std::uint32_t channel, std::uint8_t& group,
                                                std::uint8_t& index) {
    if (type == kChannelSource) {
        // Also keeps channel / 8 within the four entries of kGroups.
        if (channel >= kChannels) return false;
        // Banks of eight: groups 0, 1, 4 and 5.
        static constexpr std::uint8_t kGroups[] = {0, 1, 4, 5};
        group = kGroups[channel / 8];
        // Channel 19 gives 19 / 8 = 2, so group 4, and 19 % 8 = 3 as its index.
        index = static_cast<std::uint8_t>(channel % 8);
        return true;
    }
    // The channel plays no part for this type.
    if (type == 2) {
        group = kSourceType2Group;
        index = 0;
        return true;
    }
    return false;
}

void tMalvoraAnalogTriggerPrimitive::programSource(tStatus2& status) {
    std::uint8_t group = 0, index = 0;
    if (!sourceOffered(sourceCode(sourceType, sourceChannel, group, index), kSource, kSourceLine, status)) return;
    // Group first, then the source within it: two writes, each forced.
    fpga_->AITriggerConfigCtrlStat.setField(tSelect::kGroupField, group, &status);
    // Forced so that the group is written even when the shadow already holds it.
    fpga_->AITriggerConfigCtrlStat.flush(&status, true);
    fpga_->AITriggerConfigCtrlStat.setField(tSelect::kChannelField, index, &status);
    fpga_->AITriggerConfigCtrlStat.flush(&status, true);
}

void tMalvoraAnalogTriggerPrimitive::program(tStatus2& status) {
    programFrame(fpga_ != nullptr, kSource, kMissingLine, kSettleLine, status,
                 [this](tStatus2& s) { programSource(s); });
}

}  // namespace nQXVEXOP100
