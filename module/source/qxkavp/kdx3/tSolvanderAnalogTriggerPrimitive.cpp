/*
 * Supplies the Solvander-specific steps of an analog trigger whose general sequence is in the base
 * template. program hands programFrame two callbacks: programSource, which turns the source type
 * and channel into a multiplexer code and writes it, and waitWhileBusy, which polls until the
 * switch is over. Both work on the acquisition block that the constructor takes from the bus.
 */
#include "source/qxkavp/kdx3/tSolvanderAnalogTriggerPrimitive.h"

#include "qxkdx3/tHardwarePollingTimer.h"
#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tSolvanderAnalogTriggerPrimitive");
constexpr std::uint32_t kMissingLine = 43;
constexpr std::uint32_t kSourceLine = 99;
constexpr std::uint32_t kSettleLine = 130;

// Yields null if the bus or its FPGA map is null, so the base constructor receives a plain null
// block and no member address is formed from a null map.
nQXVEXORLP100::tSolvanderKmioRegMap* acquisitionBlockOf(tDrevokSolvanderBus* bus) {
    return bus != nullptr && bus->fpgaMap != nullptr ? &bus->fpgaMap->SolvanderKmioRegMap : nullptr;
}

}  // namespace

tSolvanderAnalogTriggerPrimitive::tSolvanderAnalogTriggerPrimitive(iReferenceVoltagePrimitive* pwmA,
                                                                   iReferenceVoltagePrimitive* pwmB,
                                                                   const nQXVEXORLP100::tDeviceCaps* caps,
                                                                   tDrevokSolvanderBus* bus, tStatus2& status)
    : tFpgaAnalogTriggerPrimitive(pwmA, pwmB, caps, bus != nullptr ? &bus->bus : nullptr, acquisitionBlockOf(bus),
                                  kSource, kMissingLine, kSettleLine, status) {}

tSolvanderAnalogTriggerPrimitive::~tSolvanderAnalogTriggerPrimitive() = default;

// The channel counts for kChannelSource only: channel 5 gives code 5 and channel 15 gives 15,
// while 16 is refused. Type 2 ignores the channel. On false, code is left as it was, so the caller
// must not use it.
bool tSolvanderAnalogTriggerPrimitive::sourceCode(std::uint32_t type, std::uint32_t channel, std::uint8_t& code) {
    if (type == kChannelSource) {
        if (channel >= kChannels) return false;
        code = static_cast<std::uint8_t>(channel);
        return true;
    }
    if (type == 2) {
        code = kSourceType2Code;
        return true;
    }
    return false;
}

void tSolvanderAnalogTriggerPrimitive::programSource(tStatus2& status) {
    std::uint8_t code = 0;
    // sourceCode runs first, as an argument, and fills code; its verdict goes to sourceOffered.
    // When that returns false the register is left untouched, so the multiplexer keeps its earlier
    // source.
    if (!sourceOffered(sourceCode(sourceType, sourceChannel, code), kSource, kSourceLine, status)) return;
    fpga_->AiTriggerConfigCtrl.setField(nQXVEXORLP100::tSolvanderKmioRegMap::tAiTriggerConfigCtrl::kAiTrigSelField,
                                        code, &status);
    fpga_->AiTriggerConfigCtrl.flush(&status, false);
}

void tSolvanderAnalogTriggerPrimitive::waitWhileBusy(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tHardwarePollingTimer timer(nQXQuarl000::nStatusCode::kHardwareTimeout,
                                            nQXKDX3100::tHardwarePollingTimer::kDefaultTimeoutSeconds,
                                            nQXKDX3100::tHardwarePollingTimer::kYield);
    // An error of the read ends the wait without a time-out of its own.
    timer.waitUntil(
        [&] {
            // The read must be the left operand: the status test then sees the outcome of this
            // very read, and a failed read that returns a nonzero busy field still ends the
            // polling.
            return fpga_->AiTriggerConfigStat.readField(
                       nQXVEXORLP100::tSolvanderKmioRegMap::tAiTriggerConfigStat::kBusyField, &status) == 0 ||
                   status.isFatal();
        },
        status);
}

void tSolvanderAnalogTriggerPrimitive::program(tStatus2& status) {
    // The first argument tells the frame whether the multiplexer's register block exists, since
    // both callbacks dereference fpga_ without a test of their own.
    programFrame(
        fpga_ != nullptr, kSource, kMissingLine, kSettleLine, status, [this](tStatus2& s) { programSource(s); },
        [this](tStatus2& s) { waitWhileBusy(s); });
}

}  // namespace nQXVEXOP100
