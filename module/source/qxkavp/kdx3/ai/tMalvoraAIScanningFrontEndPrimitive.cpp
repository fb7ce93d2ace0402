/*
 * Programs the scan list of a Malvora board into its FPGA: the channel order with a gain per
 * channel, then the multiplexer bank and source code. The base class checks and walks the list,
 * while the code here supplies the register writes and waits for the busy bit after the clear and
 * after each channel. Settling delays are noted as changes are made and waited out once at the
 * end. The gain table, the state and the last source code live in the base and must stay in step
 * with the registers.
 */
#include "source/qxkavp/kdx3/ai/tMalvoraAIScanningFrontEndPrimitive.h"

#include "qxkdx3/tHardwarePollingTimer.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/ai/fpgaReachable.h"
#include "source/qxkavp/kdx3/ai/fpgaTerminalTable.h"

namespace nQXVEXOP100 {
namespace {

using nQXQuarl000::nStatusCode::kStillBusy;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tMalvoraAIScanningFrontEndPrimitive");
// The numbers are handed to the base for its error reports; they are literals and do not follow
// the line positions in this file.
constexpr tFpgaAIScanningFrontEndPrimitive::tReports kReports{.source = &kSource,
                                                              .noCatalogLine = 64,
                                                              .gainTableLine = 70,
                                                              .bypassLine = 311,
                                                              .pushLine = 317,
                                                              .endLine = 323,
                                                              .listStorageLine = 172,
                                                              .noGainTableLine = 176,
                                                              .channelLine = 194,
                                                              .noMapLine = 139,
                                                              .terminalLine = 186};

// The source the FPGA idles on, its busy bit, the bank bits of its AI configuration, and the settling
// delays of the caps each change needs.
using tChannelConfig = nQXVEXORLP100::tMalvora::tAIChanConfigCtrlStat;
using tAIConfig = nQXVEXORLP100::tMalvora::tAiConfig;
constexpr std::uint32_t kIdleSource = 6;
constexpr std::uint8_t kBusy = tChannelConfig::fieldMask(tChannelConfig::kBusyField);
constexpr std::uint8_t kBankMask = tAIConfig::fieldMask(tAIConfig::kBankField);
constexpr std::uint32_t kGainDelay = 0;
constexpr std::uint32_t kBankDelay = 2;
constexpr std::uint32_t kSourceSelectionDelay = 3;

// Each row gives a terminal, its accepted partners with their source codes, and the number of
// partners in use, which has to match the list: 257 with 274 gives code 7.
constexpr nFpgaTerminal::tRow kTerminalRows[] = {
    {0, {{8, nFpgaTerminal::kPair}, {274, 8}}, 2},
    {8, {{274, 9}}, 1},
    {257, {{257, 6}, {274, 7}}, 2},
    {261, {{257, 2}, {274, 3}}, 2},
    {273, {{257, 1}}, 1},
    {274, {{257, 0}}, 1},
    {300, {{256, 4}}, 1},
    {301, {{256, 5}}, 1},
};

// The bank's one-hot bit of bits 4-7 of the AI configuration byte; banks 4 and above have none.
constexpr std::uint32_t bankBits(std::uint32_t bank) { return bank < 4 ? (16u << bank) >> 4 : 0; }

}  // namespace

tMalvoraAIScanningFrontEndPrimitive::tMalvoraAIScanningFrontEndPrimitive(const nQXVEXORLP100::tDeviceCaps* catalog,
                                                                         nQXVEXORLP100::tMalvora* map,
                                                                         std::uint32_t simulated, tStatus2& status)
    : tFpgaAIScanningFrontEndPrimitive(catalog, map != nullptr, kReports, nFpgaTerminal::tableOf(kTerminalRows),
                                       status),
      map_(map) {
    // A simulated board or a null map leaves the front end constructed but with no register
    // touched.
    if (status.isFatal() || simulated != 0 || map_ == nullptr) return;
    map_->AiSources.setInternalSource(kIdleSource, &status);
    map_->AiSources.flush(&status, false);
    // Called from a constructor, this runs the version of this class even if a derived class
    // overrides it.
    beginChannelProgram(status);
    // A front end whose construction failed never counts as usable.
    if (status.isFatal()) state_.setState5();
}

tMalvoraAIScanningFrontEndPrimitive::~tMalvoraAIScanningFrontEndPrimitive() = default;

// An accessor that cannot reach the FPGA (a simulated board's) has nothing to wait for: that counts
// as idle, not as a time-out.
void tMalvoraAIScanningFrontEndPrimitive::waitUntilIdle(tStatus2& status) {
    if (status.isFatal() || !fpgaReachable(map_)) return;
    nQXKDX3100::tHardwarePollingTimer timer(kStillBusy, 1, nQXKDX3100::tHardwarePollingTimer::kYield);
    // A fatal status ends the poll too, because a failed read says nothing about the busy bit and
    // would otherwise keep the loop going until the time-out.
    timer.waitUntil(
        [&] { return status.isFatal() || (map_->AIChanConfigCtrlStat.readRegister(&status) & kBusy) == 0; }, status);
}

void tMalvoraAIScanningFrontEndPrimitive::beginChannelProgram(tStatus2& status) {
    if (!canProgramChannels(status)) return;
    map_->AIClearChannelOrder.writeRegister(1, &status);
    waitUntilIdle(status);
}

void tMalvoraAIScanningFrontEndPrimitive::programChannelList(tStatus2& status) {
    if (!beginListProgramming(status)) return;
    std::uint32_t differential = 0;
    std::uint8_t source = 0;

    // The bank bits are read back before the list is written, so that the branch below can tell
    // whether a bank is still selected.
    map_->AiConfig.refresh(&status);
    const std::uint8_t configuration = map_->AiConfig.shadow;
    // The marks are cleared first and set again for each listed channel, so what is still free
    // afterwards is a channel the list does not use.
    gains_.freeAll();
    bool gainChanged = false;
    std::uint32_t bank = 0;
    const bool programmed =
        programEntries(&differential, &source, status, [&](std::uint32_t channel, std::uint16_t gain) {
            // The channel goes first and its gain second, then the wait, since the FPGA is busy
            // after each channel. Only the low five bits are sent: channel 33 is written as 1.
            map_->AISetChannelOrder.writeRegister(static_cast<std::uint8_t>(channel & 0x1F), &status);
            map_->AIChanConfigCtrlStat.writeRegister(static_cast<std::uint8_t>(gain & 3), &status);
            waitUntilIdle(status);
            if (gains_.program(channel, gain)) gainChanged = true;
            gains_.take(channel);
            // Eight channels share a bank and the last entry decides: channel 19 gives bank 2,
            // which bankBits turns into 4.
            bank = channel >> 3;
        });
    if (!programmed) return;
    std::uint32_t idle = 0;
    // The extra entry uses the lowest channel the list left free and sends the gain the table
    // already holds for it, so it causes no gain change. With no free channel nothing is added.
    if (list_.extraChannel != 0 && !status.isFatal() && gains_.lowestFree(&idle)) {
        map_->AISetChannelOrder.writeRegister(static_cast<std::uint8_t>(idle & 0x1F), &status);
        map_->AIChanConfigCtrlStat.writeRegister(static_cast<std::uint8_t>(gains_.gain(idle) & 3), &status);
        waitUntilIdle(status);
    }
    if (gainChanged) noteSettlingTime(settlingDelay(kGainDelay), status);

    if (differential == 1) {
        lastSourceCode_ = kNoSource;
        // Bank 0 is written only if a bank bit was set, so a list that finds the bits clear adds
        // no bank delay.
        if ((configuration & kBankMask) != 0) {
            map_->AiConfig.setBank(0, &status);
            map_->AiConfig.flush(&status, false);
            noteSettlingTime(settlingDelay(kBankDelay), status);
        }
    } else {
        // Bank and source are written for every list of this kind without comparing them with the
        // previous ones, so both delays are noted each time.
        map_->AiConfig.setBank(bankBits(bank), &status);
        map_->AiConfig.flush(&status, false);
        noteSettlingTime(settlingDelay(kBankDelay), status);
        map_->AiSources.setInternalSource(source, &status);
        map_->AiSources.flush(&status, false);
        noteSettlingTime(settlingDelay(kSourceSelectionDelay), status);
        lastSourceCode_ = source;
    }
    // The timer starts after the last register write and after every delay has been noted.
    startSettlingTimer(status);
    awaitSettling(status);
}

void tMalvoraAIScanningFrontEndPrimitive::uncommit(tStatus2& status) {
    if (status.isFatal()) return;
    beginChannelProgram(status);
    // State 1 is set even when the clear above failed or there is no map.
    state_.setState1();
    if (map_ == nullptr) return;
    map_->AiSources.setInternalSource(kIdleSource, &status);
    map_->AiSources.flush(&status, false);
    lastSourceCode_ = 0;
}

}  // namespace nQXVEXOP100
