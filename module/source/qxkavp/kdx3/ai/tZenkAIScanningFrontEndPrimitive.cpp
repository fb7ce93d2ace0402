/*
 * Programs a scan list into the chip's configuration FIFO and keeps track of whether that program
 * is still there. Initialize must come first, as it supplies the helper through which the
 * registers are reached. Commit runs begin, list and end in that order; arm repeats them if the
 * program is not known to be in place, then waits for settling. End saves the FIFO's status word,
 * and disarm compares against it to decide whether the next arm can skip the programming. Errors
 * travel in the status, which each step tests before it acts.
 */
#include "source/qxkavp/kdx3/ai/tZenkAIScanningFrontEndPrimitive.h"

#include "broker/classRegistration.h"
#include "qxkdx3/helperSequences.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3AIHelper.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOP100, tZenkAIScanningFrontEndPrimitive)

namespace nQXVEXOP100 {
namespace {

using namespace nQXQuarl000::nStatusCode;
using nQXKDX3100::nHelperSequence::flushBlock;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tZenkAIScanningFrontEndPrimitive");
constexpr std::uint32_t kAux5Line = 97;
constexpr std::uint32_t kAux7Line = 103;
constexpr std::uint32_t kAux12Line = 109;
constexpr std::uint32_t kAux14Line = 115;
constexpr std::uint32_t kNoBusLine = 131;
constexpr std::uint32_t kBeginLine = 160;
constexpr std::uint32_t kEndLine = 176;
constexpr std::uint32_t kPushLine = 196;
constexpr std::uint32_t kBypassLine = 212;
constexpr std::uint32_t kDisarmLine = 268;

// What the in-timer's Reset and Command words take here (their meaning is the chip's).
constexpr std::uint16_t kResetConfiguration = 8;
constexpr std::uint32_t kTakeConfiguration = 4;

}  // namespace

// Until initialize succeeds the null helper makes isUsable false and turns the programming calls
// into missing-object reports.
tZenkAIScanningFrontEndPrimitive::tZenkAIScanningFrontEndPrimitive()
    : aiProgrammer_(nullptr), programmed_(0), fifoStatusSnapshot_(kNoSnapshot) {}

tZenkAIScanningFrontEndPrimitive::~tZenkAIScanningFrontEndPrimitive() = default;

void tZenkAIScanningFrontEndPrimitive::auxOperation5(tStatus2& status) { refuse(kSource, kAux5Line, status); }
void tZenkAIScanningFrontEndPrimitive::auxOperation7(tStatus2& status) { refuse(kSource, kAux7Line, status); }
void tZenkAIScanningFrontEndPrimitive::auxOperation12(tStatus2& status) { refuse(kSource, kAux12Line, status); }
void tZenkAIScanningFrontEndPrimitive::auxOperation14(tStatus2& status) { refuse(kSource, kAux14Line, status); }

// The caps are stored before the bus is looked at, so a failure further down leaves caps without a
// new helper; isUsable tests both for that reason.
void tZenkAIScanningFrontEndPrimitive::initialize(const tFrontEndCaps* caps, nQXKDX3100::tDrevokKDX3Bus* bus,
                                                  tStatus2& status) {
    if (status.isFatal()) return;
    setFrontEndCaps(caps, status);
    if (status.isFatal()) return;
    if (bus == nullptr) {
        kSource.report(status, kMissingObject, kNoBusLine);
        return;
    }
    nQXKDX3100::tKDX3AIHelper* helper = bus->getAIHelper(0, status);
    if (status.isFatal() || helper == nullptr) return;
    aiProgrammer_ = helper;
    // A newly taken helper says nothing about the FIFO's contents, so an arm without a commit has
    // to program the list.
    programmed_ = 0;
    fifoStatusSnapshot_ = kNoSnapshot;
    auto& element = helper->map->AI_Static_Control_i_t[0];
    element.setAI_Static_Control_i_Bitfield(1, &status);
    element.flush(&status, false);
    // Flushes the accessor as well, after the register's own flush, so that the write does not
    // linger in the block's bus path.
    flushBlock(helper->map->accessor, &status);
}

bool tZenkAIScanningFrontEndPrimitive::isUsable() const {
    return tBaseKDX3AIScanningFrontEndPrimitive::isUsable() && aiProgrammer_ != nullptr;
}

// Returns false with the report already made, so callers just leave. The line number comes from
// the caller and tells which operation lacked the helper.
bool tZenkAIScanningFrontEndPrimitive::checkProgrammer(tStatus2& status, std::uint32_t line) const {
    if (aiProgrammer_ != nullptr) return true;
    kSource.report(status, kMissingObject, line);
    return false;
}

void tZenkAIScanningFrontEndPrimitive::beginChannelProgram(tStatus2& status) {
    if (status.isFatal() || !checkProgrammer(status, kBeginLine)) return;
    nQXKDX3100::tAI& map = *aiProgrammer_->map;
    // The reset goes first and is flushed through before the bypass or the list is touched, so
    // that entries are not written ahead of it.
    map.InTimer.Reset_Register.writeRegister(kResetConfiguration, &status);
    flushBlock(map.accessor, &status);
    // Written only when the bypass was on; after a failed reset the flush does nothing.
    map.AI_Config_FIFO_Bypass_Register.setBypassEnable(0, &status);
    map.AI_Config_FIFO_Bypass_Register.flush(&status, false);
}

// Does nothing after a failed begin or list, so a partly written program is not taken and the
// snapshot keeps its earlier value.
void tZenkAIScanningFrontEndPrimitive::endChannelProgram(tStatus2& status) {
    if (status.isFatal() || !checkProgrammer(status, kEndLine)) return;
    nQXKDX3100::tAI& map = *aiProgrammer_->map;
    // Comes after the last entry, since it makes the in-timer take what the FIFO holds at that
    // point.
    map.InTimer.Command_Register.writeRegister(kTakeConfiguration, &status);
    flushBlock(map.accessor, &status);
    map.AI_Config_FIFO_Status_Register.refresh(nullptr);
    // Must be read after the entries and the command, because disarm expects this very value if
    // nobody has changed the FIFO since.
    fifoStatusSnapshot_ = map.AI_Config_FIFO_Status_Register.shadow;
    // Started with the new configuration, so the time until arm already counts towards settling.
    startSettlingTimer(status);
}

void tZenkAIScanningFrontEndPrimitive::pushChannelEntry(std::uint32_t flag1, std::uint32_t flag2,
                                                        std::uint32_t rangeFlag, std::uint32_t gain,
                                                        std::uint32_t type, std::int32_t bank, std::uint16_t channel,
                                                        tStatus2& status) {
    if (status.isFatal() || !checkProgrammer(status, kPushLine)) return;
    // The braces fix the order of the seven fields, which differs in meaning by position alone; a
    // negative bank would wrap to a large unsigned value in the cast.
    aiProgrammer_->pushConfigFIFOEntry(
        {{flag1, flag2, rangeFlag, gain, type, static_cast<std::uint32_t>(bank), channel}}, status);
}

void tZenkAIScanningFrontEndPrimitive::programBypassEntry(std::uint32_t a1, std::uint32_t a2, std::uint32_t a3,
                                                          std::uint32_t a4, std::uint32_t a5, std::uint32_t a6,
                                                          std::uint32_t rangeFlag, std::uint32_t gain,
                                                          std::uint32_t a9, tStatus2& status) {
    if (status.isFatal() || !checkProgrammer(status, kBypassLine)) return;
    aiProgrammer_->programConfigFIFOBypass({{a1, a2, a3, a4, a5, a6, rangeFlag, gain, a9}}, status);
}

// No test is needed between the steps, as a failure in one makes the next ones return. The calls
// are virtual, so a derived class's list layout is used here.
void tZenkAIScanningFrontEndPrimitive::programFifo(tStatus2& status) {
    beginChannelProgram(status);
    programChannelList(status);
    endChannelProgram(status);
}

// The FIFO counts as programmed only when the whole program went in, so that an arm after a failed
// commit programs it again.
void tZenkAIScanningFrontEndPrimitive::commit(tStatus2& status, std::uint32_t) {
    if (status.isFatal()) return;
    programFifo(status);
    programmed_ = status.isFatal() ? 0 : 1;
    // Set even after a failure, so that the uncommit below steps back from the committed state
    // along the usual path.
    state_.setState2();
    if (status.isFatal()) {
        // A fresh status is needed because uncommit ignores a fatal one; the original error stays
        // in the caller's status.
        tStatus2 undo;
        uncommit(undo);
    }
}

void tZenkAIScanningFrontEndPrimitive::arm(tStatus2& status) {
    if (status.isFatal()) return;
    // Straight after a good commit this is skipped and arm merely waits; after a failure the flag
    // stays 0 and the next arm tries again.
    if (programmed_ == 0) {
        programFifo(status);
        if (!status.isFatal()) programmed_ = 1;
    }
    awaitSettling(status);
}

void tZenkAIScanningFrontEndPrimitive::disarm(tStatus2& status) {
    if (status.isFatal() || !checkProgrammer(status, kDisarmLine)) return;
    auto& fifoStatus = aiProgrammer_->map->AI_Config_FIFO_Status_Register;
    fifoStatus.refresh(nullptr);
    // Equal words mean the program is taken as still in place: with a snapshot of 0x12, reading
    // 0x12 gives 1 and reading 0x13 gives 0, which makes the next arm write the list anew. Before
    // the first completed program the snapshot is kNoSnapshot.
    programmed_ = fifoStatus.shadow == fifoStatusSnapshot_ ? 1 : 0;
}

// Changes the state alone; the FIFO and the programmed flag are left as they are.
void tZenkAIScanningFrontEndPrimitive::uncommit(tStatus2& status) {
    if (!status.isFatal()) state_.setState1();
}

}  // namespace nQXVEXOP100
