/*
 * Programs the channel order, input gains and calibration control of a scan list into the FPGA
 * registers, and then blocks until the inputs have settled. The base class checks preconditions
 * and walks the list; this class supplies the register writes for an entry through a lambda. The
 * steps that disturb the inputs note a settling time, and one timer started after the last write
 * covers them. lastSourceCode_ remembers what the calibration multiplexer holds, so it has to
 * change together with CalSourceSel.
 */
#include "source/qxkavp/kdx3/ai/tSolvanderAIScanningFrontEndPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/ai/fpgaTerminalTable.h"

namespace nQXVEXOP100 {
namespace {

using nQXKDX3100::nHelperSequence::storeBit;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tSolvanderAIScanningFrontEndPrimitive");
constexpr tFpgaAIScanningFrontEndPrimitive::tReports kReports{.source = &kSource,
                                                              .noCatalogLine = 58,
                                                              .gainTableLine = 64,
                                                              .bypassLine = 251,
                                                              .pushLine = 257,
                                                              .endLine = 263,
                                                              .listStorageLine = 143,
                                                              .noGainTableLine = 147,
                                                              .channelLine = 164,
                                                              .noMapLine = 131,
                                                              .terminalLine = 156};

constexpr std::uint32_t kGainDelay = 0;
constexpr std::uint32_t kSourceCalibrationDelay = 1;
constexpr std::uint32_t kPairDelay = 2;
constexpr std::uint32_t kSourceSelectionDelay = 3;

// The last number in a row is the count of pairs in use, so it has to change with the pairs: 3 for
// row 0, which also carries the kPair entry, and 2 for the other rows.
constexpr nFpgaTerminal::tRow kTerminalRows[] = {
    {0, {{257, 7}, {274, 15}, {8, nFpgaTerminal::kPair}}, 3},
    {8, {{257, 6}, {274, 14}}, 2},
    {257, {{257, 0}, {274, 8}}, 2},
    {261, {{257, 1}, {274, 9}}, 2},
    {273, {{257, 3}, {274, 11}}, 2},
    {274, {{257, 2}, {274, 10}}, 2},
    {300, {{256, 4}, {274, 12}}, 2},
    {301, {{256, 5}, {274, 13}}, 2},
};

}  // namespace

tSolvanderAIScanningFrontEndPrimitive::tSolvanderAIScanningFrontEndPrimitive(
    const nQXVEXORLP100::tDeviceCaps* catalog, nQXVEXORLP100::tSolvanderFpgaRegMap* map, std::uint32_t simulated,
    tStatus2& status)
    : tFpgaAIScanningFrontEndPrimitive(catalog, map != nullptr, kReports, nFpgaTerminal::tableOf(kTerminalRows),
                                       status),
      map_(map) {
    // A simulated board or a missing map ends construction here, before a register is touched. The
    // base has already been told through map != nullptr whether there is a map.
    if (status.isFatal() || simulated != 0 || map_ == nullptr) return;
    auto& calibrationSource = map_->SolvanderKmioRegMap.CalSourceSel;
    calibrationSource.setCalMuxSel(nQXVEXORLP100::nSolvanderKmioRegMap::tCalSource_t{0}, &status);
    calibrationSource.flush(&status, false);
    // A front end whose construction failed never counts as usable.
    if (status.isFatal()) state_.setState5();
}

tSolvanderAIScanningFrontEndPrimitive::~tSolvanderAIScanningFrontEndPrimitive() = default;

void tSolvanderAIScanningFrontEndPrimitive::beginChannelProgram(tStatus2& status) {
    // map_ is used below without a null check of its own, so this test has to come first.
    if (!canProgramChannels(status)) return;
    auto& clear = map_->SolvanderKmioRegMap.AiClearChannelOrder;
    clear.setAiClearConfig(1, &status);
    clear.flush(&status, false);
}

void tSolvanderAIScanningFrontEndPrimitive::programChannelList(tStatus2& status) {
    if (!beginListProgramming(status)) return;
    std::uint32_t differential = 0;
    std::uint8_t source = 0;

    nQXVEXORLP100::tSolvanderKmioRegMap& fpga = map_->SolvanderKmioRegMap;
    bool gainChanged = false;
    // The walk over the list hands back two results besides success: whether the list is
    // differential, and the source code. Both steer the calibration part below.
    const bool programmed =
        programEntries(&differential, &source, status, [&](std::uint32_t channel, std::uint16_t gain) {
            // Only the low five bits reach the register, so channel 31 is the highest that can be
            // expressed; gains_ below gets the full channel number.
            fpga.AiSetChannelOrder.setAiChannel(channel & 0x1F, &status);
            fpga.AiSetChannelOrder.flush(&status, true);
            fpga.AiChanConfigCtrl.setAiGain(nQXVEXORLP100::nSolvanderKmioRegMap::tInputRange_t{gain & 3u}, &status);
            fpga.AiChanConfigCtrl.flush(&status, true);
            // The flag only ever goes up, so a list with ten changed gains still notes the gain
            // delay once, after the loop.
            if (gains_.program(channel, gain)) gainChanged = true;
        });
    // A refused list leaves the calibration registers and lastSourceCode_ as they were and starts
    // no timer.
    if (!programmed) return;
    if (gainChanged) noteSettlingTime(settlingDelay(kGainDelay), status);

    // Calibration status: bit 2, and bit 0 on a second read.
    auto& calibrationStatus = fpga.CalStat;
    auto& calibrationControl = fpga.CalCtrl;
    if (differential == 1) {
        // Forgets the remembered source, so that the next list that is not differential selects
        // its source again even if the code is the same as before.
        lastSourceCode_ = kNoSource;
        calibrationStatus.refresh(&status);
        bool eitherSet = (calibrationStatus.shadow & 4u) != 0;
        // The second read happens only if bit 2 was clear. A status of 4 is settled by one read, 1
        // needs both, and 0 ends with no control write and no delay.
        if (!eitherSet) {
            calibrationStatus.refresh(&status);
            eitherSet = (calibrationStatus.shadow & 1u) != 0;
        }
        if (eitherSet) {
            storeBit(calibrationControl, 3, 1, &status);
            storeBit(calibrationControl, 1, 1, &status);
            calibrationControl.flush(&status, false);
            noteSettlingTime(settlingDelay(kPairDelay), status);
        }
    } else {
        // An unchanged source costs neither a write nor a delay: after uncommit the remembered
        // code is 0, so a list with source 0 goes straight to the status check.
        if (source != lastSourceCode_) {
            fpga.CalSourceSel.setCalMuxSel(nQXVEXORLP100::nSolvanderKmioRegMap::tCalSource_t{source}, &status);
            fpga.CalSourceSel.flush(&status, false);
            noteSettlingTime(settlingDelay(kSourceSelectionDelay), status);
            lastSourceCode_ = source;
        }
        calibrationStatus.refresh(&status);
        bool bothSet = (calibrationStatus.shadow & 4u) != 0;
        // The mirror image of the differential case: here the control is written unless both bits
        // are set. Status 5 writes nothing, 4 fails on the second read, and 1 fails on the first
        // without a second one.
        if (bothSet) {
            calibrationStatus.refresh(&status);
            bothSet = (calibrationStatus.shadow & 1u) != 0;
        }
        if (!bothSet) {
            storeBit(calibrationControl, 2, 1, &status);
            storeBit(calibrationControl, 0, 1, &status);
            calibrationControl.flush(&status, false);
            noteSettlingTime(settlingDelay(kSourceCalibrationDelay), status);
        }
    }
    // Started after the last register write, so that the wait covers the whole sequence and not
    // just its beginning.
    startSettlingTimer(status);
    awaitSettling(status);
}

void tSolvanderAIScanningFrontEndPrimitive::uncommit(tStatus2& status) {
    if (status.isFatal()) return;
    // The state goes back even without a map; only the register part below needs one.
    state_.setState1();
    if (map_ == nullptr) return;
    auto& calibrationSource = map_->SolvanderKmioRegMap.CalSourceSel;
    calibrationSource.setCalMuxSel(nQXVEXORLP100::nSolvanderKmioRegMap::tCalSource_t{0}, &status);
    calibrationSource.flush(&status, false);
    // Keeps the remembered code equal to the register. If it stayed at 5, say, the next list with
    // source 5 would skip its write while the multiplexer still stood at 0.
    lastSourceCode_ = 0;
}

}  // namespace nQXVEXOP100
