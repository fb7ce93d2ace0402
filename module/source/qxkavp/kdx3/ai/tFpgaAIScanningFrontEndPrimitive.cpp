/*
 * Gathers the steps a front end needs around programming its channel list, leaving the register
 * writes to derived classes. In commit, programChannelList drives the work: canProgramChannels and
 * beginListProgramming guard its start, then each entry passes through mapTerminals and entryGain
 * before it is written. The gain table is allocated once in the constructor and checked again at
 * each list. The settling time is shared state: cleared when a list begins, raised by
 * noteSettlingTime and consumed by startSettlingTimer, so those calls must come in that order.
 */
#include "source/qxkavp/kdx3/ai/tFpgaAIScanningFrontEndPrimitive.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

using namespace nQXQuarl000::nStatusCode;

// frontEndCapsOf runs before the body tests the catalog, so it is handed a null row when there is
// none. A missing register map is not reported here: hasMap is only stored, and it surfaces later
// through isUsable and canProgramChannels.
tFpgaAIScanningFrontEndPrimitive::tFpgaAIScanningFrontEndPrimitive(const nQXVEXORLP100::tDeviceCaps* catalog,
                                                                   bool hasMap, const tReports& reports,
                                                                   nFpgaTerminal::tTable terminals, tStatus2& status)
    : tBaseKDX3AIScanningFrontEndPrimitive(frontEndCapsOf(catalog), status), lastSourceCode_(kNoSource),
      settlingTime_(0), catalog_(catalog), reports_(reports), terminals_(terminals), hasMap_(hasMap) {
    if (status.isFatal()) return;
    if (catalog == nullptr || catalog->analogInput == nullptr)
        reports_.source->report(status, kMissingObject, reports_.noCatalogLine);
    // One gain entry per physical channel, which is why entryGain can use the table itself as the
    // bound on channel numbers.
    gains_.allocate(channelCountOf(catalog), *reports_.source, reports_.gainTableLine, status);
    // A front end whose construction failed never counts as usable.
    if (status.isFatal()) state_.setState5();
}

tFpgaAIScanningFrontEndPrimitive::~tFpgaAIScanningFrontEndPrimitive() = default;

// These life-cycle steps have no work here and leave the status and state_ as they are; the
// hardware is programmed in commit.
void tFpgaAIScanningFrontEndPrimitive::auxOperation5(tStatus2&) {}
void tFpgaAIScanningFrontEndPrimitive::auxOperation7(tStatus2&) {}
void tFpgaAIScanningFrontEndPrimitive::arm(tStatus2&) {}
void tFpgaAIScanningFrontEndPrimitive::disarm(tStatus2&) {}
void tFpgaAIScanningFrontEndPrimitive::auxOperation12(tStatus2&) {}
void tFpgaAIScanningFrontEndPrimitive::auxOperation14(tStatus2&) {}

void tFpgaAIScanningFrontEndPrimitive::commit(tStatus2& status, std::uint32_t) {
    if (status.isFatal()) return;
    programChannelList(status);
    // State 2 is set even when programming failed, so the uncommit below starts from the committed
    // state.
    state_.setState2();
    if (status.isFatal()) {
        // The undo runs on its own status because the caller's is already fatal; the caller keeps
        // the programming error, and an error of the undo is dropped.
        tStatus2 undo;
        uncommit(undo);
    }
}

bool tFpgaAIScanningFrontEndPrimitive::canProgramChannels(tStatus2& status) const {
    if (status.isFatal()) return false;
    if (!hasMap_) {
        reports_.source->report(status, kMissingObject, reports_.noMapLine);
        return false;
    }
    return true;
}

void tFpgaAIScanningFrontEndPrimitive::mapTerminals(const tAIScanningFrontEndConfig& entry,
                                                    std::uint32_t* differential, std::uint8_t* source,
                                                    tStatus2& status) const {
    // On an error the outputs keep the values of the entry before, since both are carried from
    // entry to entry.
    if (status.isFatal()) return;
    if (!nFpgaTerminal::map(terminals_.rows, terminals_.count, entry.positiveTerminal, entry.negativeTerminal,
                            differential, source))
        reports_.source->report(status, kOutOfRange, reports_.terminalLine);
}

bool tFpgaAIScanningFrontEndPrimitive::beginListProgramming(tStatus2& status) {
    if (status.isFatal()) return false;
    beginChannelProgram(status);
    // Without this reset a list with short delays would inherit the longest delay of the list
    // before it.
    settlingTime_ = 0;
    if (listLacksStorage()) reports_.source->report(status, kOutOfMemory, reports_.listStorageLine);
    // Tested only while the status is still good, so missing list storage is the error reported
    // when both are missing.
    if (!status.isFatal() && !gains_.isAllocated())
        reports_.source->report(status, kOutOfMemory, reports_.noGainTableLine);
    return !status.isFatal();
}

bool tFpgaAIScanningFrontEndPrimitive::entryGain(const tAIScanningFrontEndConfig& entry, std::uint16_t* gain,
                                                 tStatus2& status) const {
    std::uint16_t rangeFlag = 0;
    // The range flag is needed only to make the call and is dropped. The gain may already be
    // filled in when the channel test below fails, so a caller must go by the return value.
    if (!rangeCodes(entry, gain, &rangeFlag, status)) return false;
    if (gains_.contains(entry.physicalChannel)) return true;
    reports_.source->report(status, kInvalidArgument, reports_.channelLine);
    return false;
}

void tFpgaAIScanningFrontEndPrimitive::programBypassEntry(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                                          std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                                          std::uint32_t, tStatus2& status) {
    refuse(*reports_.source, reports_.bypassLine, status);
}
void tFpgaAIScanningFrontEndPrimitive::pushChannelEntry(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                                        std::uint32_t, std::int32_t, std::uint16_t,
                                                        tStatus2& status) {
    refuse(*reports_.source, reports_.pushLine, status);
}
void tFpgaAIScanningFrontEndPrimitive::endChannelProgram(tStatus2& status) {
    refuse(*reports_.source, reports_.endLine, status);
}

// The register map and gain table are tested on top of the base's answer because a front end can
// be constructed without a map and still have no error in its status.
bool tFpgaAIScanningFrontEndPrimitive::isUsable() const {
    return tBaseKDX3AIScanningFrontEndPrimitive::isUsable() && hasMap_ && gains_.isAllocated();
}

void tFpgaAIScanningFrontEndPrimitive::noteSettlingTime(std::uint32_t delay, tStatus2& status) {
    // Keeps the maximum, not the sum: delays of 4, 10 and 7 leave 10. A delay arriving with a
    // fatal status is ignored.
    if (!status.isFatal() && delay > settlingTime_) settlingTime_ = delay;
}

// Uses whatever was gathered since the list began, which is 0 when no delay was noted.
void tFpgaAIScanningFrontEndPrimitive::startSettlingTimer(tStatus2& status) {
    restartSettlingTimer(settlingTime_, kTimerTimeUnitMicroseconds, status);
}

}  // namespace nQXVEXOP100
