/*
 * Programs the scan list of a Quenta board into its FPGA: channel order and gains, then the
 * calibration control and the source selection. The base class checks and walks the list and the
 * code here writes the registers, with no busy wait between channels. Source and calibration are
 * changed only when they differ from what is in place, so repeating a list avoids their settling
 * delays. This depends on lastSourceCode_ following each write of the source.
 */
#include "source/qxkavp/kdx3/ai/tQuentaAIScanningFrontEndPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/ai/fpgaTerminalTable.h"

namespace nQXVEXOP100 {
namespace {

using nQXQuarl000::nStatusCode::kInvalidArgument;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tQuentaAIScanningFrontEndPrimitive");
constexpr std::uint32_t kGroupSizeLine = 248;
constexpr tFpgaAIScanningFrontEndPrimitive::tReports kReports{.source = &kSource,
                                                              .noCatalogLine = 61,
                                                              .gainTableLine = 67,
                                                              .bypassLine = 301,
                                                              .pushLine = 307,
                                                              .endLine = 313,
                                                              .listStorageLine = 150,
                                                              .noGainTableLine = 154,
                                                              .channelLine = 171,
                                                              .noMapLine = 142,
                                                              .terminalLine = 163};

// Calibration-control words, and the settling delays of the caps each change needs.
constexpr std::uint8_t kPairCalibration = 0x0A;
// The pair word 0x0A has bits 1 and 3 set and this one bits 0 and 2, so programChannelList can
// tell which of the two is in place by looking for a bit of the other.
constexpr std::uint8_t kSourceCalibration = 5;
constexpr std::uint8_t kOneRangeGroup = 16;
constexpr std::uint8_t kSeveralRangeGroups = 32;
constexpr std::uint32_t kGainDelay = 0;
constexpr std::uint32_t kSourceCalibrationDelay = 1;
constexpr std::uint32_t kPairDelay = 2;
constexpr std::uint32_t kSourceSelectionDelay = 3;

using nFpgaTerminal::kPair;
// The codes belong to this FPGA's source field: 257 with 274 is code 16 here.
constexpr nFpgaTerminal::tRow kTerminalRows[] = {
    {257, {{257, 0}, {274, 16}}, 2},
    {261, {{257, 1}, {274, 17}}, 2},
    {273, {{257, 3}}, 1},
    {274, {{8, 26}, {257, 2}, {0, 10}}, 3},
    {300, {{256, 4}}, 1},
    {301, {{256, 5}}, 1},
    {302, {{256, 6}}, 1},
    {303, {{256, 7}}, 1},
};

}  // namespace

tQuentaAIScanningFrontEndPrimitive::tQuentaAIScanningFrontEndPrimitive(const nQXVEXORLP100::tDeviceCaps* catalog,
                                                                       nQXVEXORLP100::tQuenta* map,
                                                                       std::uint32_t simulated, tStatus2& status)
    : tFpgaAIScanningFrontEndPrimitive(catalog, map != nullptr, kReports, nFpgaTerminal::tableOf(kTerminalRows),
                                       status),
      map_(map) {
    // Without a real board the constructor leaves the registers alone; otherwise the source starts
    // at 0, the value uncommit also returns to.
    if (status.isFatal() || simulated != 0 || map_ == nullptr) return;
    map_->CalSourceSel.setCalSource(0, &status);
    map_->CalSourceSel.flush(&status, false);
    // A front end whose construction failed never counts as usable.
    if (status.isFatal()) state_.setState5();
}

tQuentaAIScanningFrontEndPrimitive::~tQuentaAIScanningFrontEndPrimitive() = default;

void tQuentaAIScanningFrontEndPrimitive::beginChannelProgram(tStatus2& status) {
    if (!canProgramChannels(status)) return;
    map_->AIClearChannelOrder.writeRegister(1, &status);
}

// One range group for the whole list, or several (an empty list counts as several).
void tQuentaAIScanningFrontEndPrimitive::selectRangeGroup(tStatus2& status) {
    if (status.isFatal()) return;
    // The caller has already checked that the catalog and its calibration record exist.
    const std::uint32_t size = catalog_->calibration->rangeGroupSize;
    // A group size of 0 is reported here because the divisions below would fail on it.
    if (size == 0) {
        kSource.report(status, kInvalidArgument, kGroupSizeLine);
        return;
    }
    // Two channels share a group when dividing by the size gives the same number: with size 16,
    // channels 3 and 14 are both in group 0, while 3 and 16 make it several groups. An empty list
    // must not count as one group, since entries[0] is read further down.
    const auto& entries = list_.entries;
    bool oneGroup = !entries.empty();
    for (const tAIScanningFrontEndConfig& entry : entries)
        if (entry.physicalChannel / size != entries[0].physicalChannel / size) oneGroup = false;
    if (!oneGroup) {
        map_->CalCtrlStat.writeRegister(kSeveralRangeGroups, &status);
        return;
    }
    map_->CalCtrlStat.writeRegister(kOneRangeGroup, &status);
    // Only the low two bits of the group number are sent, so group 5 is written as 1.
    map_->CalSourceSel.setCalGroup((entries[0].physicalChannel / size) & 3u, &status);
    map_->CalSourceSel.flush(&status, false);
}

void tQuentaAIScanningFrontEndPrimitive::programChannelList(tStatus2& status) {
    if (!beginListProgramming(status)) return;
    std::uint32_t differential = 0;
    std::uint8_t source = 0;

    // Clearing the marks and then taking each listed channel leaves the unused ones free for the
    // extra entry below.
    gains_.freeAll();
    bool gainChanged = false;
    const bool programmed =
        programEntries(&differential, &source, status, [&](std::uint32_t channel, std::uint16_t gain) {
            // The channel is written before its gain, with the low five bits of the one and the
            // low two of the other: channel 33 goes out as 1.
            map_->AISetChannelOrder.writeRegister(static_cast<std::uint8_t>(channel & 0x1F), &status);
            map_->AIChanConfigCtrlStat.writeRegister(static_cast<std::uint8_t>(gain & 3), &status);
            if (gains_.program(channel, gain)) gainChanged = true;
            gains_.take(channel);
        });
    if (!programmed) return;
    std::uint32_t idle = 0;
    // The extra entry takes the lowest channel not in the list, with the gain the table already
    // holds for it. If the list uses every channel, none is added.
    if (list_.extraChannel != 0 && !status.isFatal() && gains_.lowestFree(&idle)) {
        map_->AISetChannelOrder.writeRegister(static_cast<std::uint8_t>(idle & 0x1F), &status);
        map_->AIChanConfigCtrlStat.writeRegister(static_cast<std::uint8_t>(gains_.gain(idle) & 3), &status);
    }
    if (gainChanged) noteSettlingTime(settlingDelay(kGainDelay), status);

    nQXVEXORLP100::tQuenta::tCalCtrlStat& calibration = map_->CalCtrlStat;
    if (differential == 1) {
        // No single source is selected for a pair, so the next list that uses one finds a
        // difference and writes its source again.
        lastSourceCode_ = kNoSource;
        // Bit 0 or 2 means the source word is still in place; if both are clear, the write and its
        // delay are skipped.
        if ((calibration.readRegister(&status) & 1) != 0 || (calibration.readRegister(&status) & 4) != 0) {
            calibration.writeRegister(kPairCalibration, &status);
            noteSettlingTime(settlingDelay(kPairDelay), status);
        }
    } else {
        const nQXVEXORLP100::tCalibrationCaps* caps = catalog_ != nullptr ? catalog_->calibration : nullptr;
        if (caps != nullptr && caps->rangeGroupFlag != 0) selectRangeGroup(status);
        // An unchanged source costs neither a write nor a settling delay.
        if (source != lastSourceCode_) {
            map_->CalSourceSel.setCalSource(source, &status);
            map_->CalSourceSel.flush(&status, false);
            noteSettlingTime(settlingDelay(kSourceSelectionDelay), status);
            lastSourceCode_ = source;
        }
        // The fatal check keeps the outcome of failed register access from deciding whether the
        // calibration is switched back to the source word.
        if (!status.isFatal() &&
            ((calibration.readRegister(&status) & 2) != 0 || (calibration.readRegister(&status) & 8) != 0)) {
            calibration.writeRegister(kSourceCalibration, &status);
            noteSettlingTime(settlingDelay(kSourceCalibrationDelay), status);
        }
    }
    // All changes are made and their delays noted before the timer starts, and the method returns
    // only after the wait.
    startSettlingTimer(status);
    awaitSettling(status);
}

void tQuentaAIScanningFrontEndPrimitive::uncommit(tStatus2& status) {
    if (status.isFatal()) return;
    // The state goes back to 1 even without a map. The channel order is not cleared here.
    state_.setState1();
    if (map_ == nullptr) return;
    map_->CalSourceSel.setCalSource(0, &status);
    map_->CalSourceSel.flush(&status, false);
    // Must match the source just written: a stale code could make the next programChannelList skip
    // a source write it needs.
    lastSourceCode_ = 0;
}

}  // namespace nQXVEXOP100
