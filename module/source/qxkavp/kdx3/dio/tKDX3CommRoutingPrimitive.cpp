/*
 * Switches the accessory's two signal routes on and off by programming registers in three blocks
 * and borrowing lines from the port and the PFI pins. Connecting reserves the lines first and then
 * programs the routes; disconnecting programs the routes back and releases the lines last. The two
 * reserved masks link these halves, because the front-panel undo writes registers only for lines
 * they show as held. Undo work collects its errors in a scratch status, so an error the caller
 * already holds does not stop it. Both reservers must be set before the first connect.
 */
#include "source/qxkavp/kdx3/dio/tKDX3CommRoutingPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatusRef.h"
#include "source/qxkavp/kdx3/dio/tTriggersPFILockGuard.h"

namespace nQXVEXOP100 {

namespace {

using namespace nQXQuarl000::nStatusCode;
using nQXKDX3100::nHelperSequence::flushBlock;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3CommRoutingPrimitive");
constexpr std::uint32_t kMissingReserverLine = 223;
constexpr std::uint32_t kMissingObjectLine = 70;

constexpr iSync::tParam kLockParameters{1, iSync::kLock, 0, 0, 0};
constexpr std::uint32_t kFrontPanelLine = 10;           // the PFI line route 1 drives
constexpr std::uint32_t kAccessorySignalSelect = 11;    // its output select while route 1 is connected
constexpr std::uint32_t kFrontPanelInputLine = 0x10;    // port line 4, the accessory's data in
constexpr std::uint32_t kFrontPanelOutputLines = 0x07;  // port lines 0, 1, 2
constexpr std::uint8_t kAccessoryLinesEnabled = 7;

// Type 3 passes this test and the next one, so it runs both halves of a connect or disconnect;
// type 0 passes neither.
bool takesFrontPanel(std::uint32_t routeType) { return routeType == 1 || routeType == 3; }
bool takesSecondRoute(std::uint32_t routeType) { return routeType == 2 || routeType == 3; }

// Releases reserved lines on a fresh status merged into the caller's, and forgets them.
void releaseOnScratch(iDigReserver* reserver, std::uint32_t& reserved, std::uint32_t lines,
                      nQXHLOG100::tStatus2& status) {
    nQXHLOG100::tStatus2 scratch;
    reserver->releaseLines(lines, scratch);
    // The mask is cleared even when the release reports an error, so the same reservation is not
    // handed back twice.
    reserved = 0;
    status.assign(scratch);
}

}  // namespace

tKDX3CommRoutingPrimitive::tKDX3CommRoutingPrimitive(nQXKDX3100::tBrdServices* brdServices, nQXKDX3100::tDO* doMap,
                                                     nQXKDX3100::tTriggers* triggers, iKDX3ImmedDigPrim* port,
                                                     tPRAXControlLock& controlLock, tStatus2& status)
    : brdServices_(brdServices), do_(doMap), triggers_(triggers), controlLock_(controlLock), lock_(nullptr),
      port_(port), portReserver_(nullptr), reservedPortLines_(0), pfiReserver_(nullptr), reservedPFILines_(0) {
    // An early return leaves lock_ null, which the destructor and setOutputEnable both check for.
    if (status.isFatal()) return;
    if (brdServices_ == nullptr || do_ == nullptr || triggers_ == nullptr || port_ == nullptr) {
        kSource.report(status, kMissingObject, kMissingObjectLine);
        return;
    }
    std::int32_t code = 0;
    lock_ = syncOpen(kLockParameters, &code);
    if (lock_ == nullptr) {
        // A negative code from syncOpen is passed on as it is; a null lock without one is reported
        // as out of memory.
        nQXQuarl000::tStatusRef(status).merge(code < 0 ? code : kOutOfMemory);
        return;
    }
    // Nothing is reserved yet, so this clears only the MISO enable and the output enable; the port
    // lines and PFI 10 are not touched.
    reset(status);
}

tKDX3CommRoutingPrimitive::~tKDX3CommRoutingPrimitive() {
    if (lock_ != nullptr) syncClose(lock_, nullptr);
}

void tKDX3CommRoutingPrimitive::setPortReserver(iDigReserver* reserver, tStatus2& status) {
    if (status.isNotFatal()) portReserver_ = reserver;
}

void tKDX3CommRoutingPrimitive::setPFIReserver(iDigReserver* reserver, tStatus2& status) {
    if (status.isNotFatal()) pfiReserver_ = reserver;
}

void tKDX3CommRoutingPrimitive::reserveRoutingLines(std::uint32_t routeType, tStatus2& status) {
    if (status.isFatal()) return;
    if (portReserver_ == nullptr || pfiReserver_ == nullptr) {
        kSource.report(status, kMissingObject, kMissingReserverLine);
        return;
    }
    if (!takesFrontPanel(routeType)) return;
    bool tookPort = false, tookPFI = false;
    // A mask that is not 0 means an earlier connect still holds the lines, so connecting again
    // does not reserve them twice.
    if (reservedPortLines_ == 0) {
        portReserver_->reserveLines(kPortLines, status);
        if (status.isNotFatal()) {
            reservedPortLines_ = kPortLines;
            tookPort = true;
        }
    }
    if (status.isNotFatal() && reservedPFILines_ == 0) {
        pfiReserver_->reserveLines(kPFILines, status);
        if (status.isNotFatal()) {
            reservedPFILines_ = kPFILines;
            tookPFI = true;
        }
    }
    if (status.isNotFatal()) return;
    // If the PFI reservation fails after the port lines were taken, 0x17 goes back to the port
    // reserver and both masks are 0 again, as before the call.
    if (tookPort) releaseOnScratch(portReserver_, reservedPortLines_, kPortLines, status);
    if (tookPFI) releaseOnScratch(pfiReserver_, reservedPFILines_, kPFILines, status);
}

void tKDX3CommRoutingPrimitive::releaseRoutingLines(std::uint32_t routeType, tStatus2& status) {
    if (!takesFrontPanel(routeType)) return;
    if (portReserver_ != nullptr && reservedPortLines_ == kPortLines)
        releaseOnScratch(portReserver_, reservedPortLines_, kPortLines, status);
    if (pfiReserver_ != nullptr && reservedPFILines_ == kPFILines)
        releaseOnScratch(pfiReserver_, reservedPFILines_, kPFILines, status);
}

void tKDX3CommRoutingPrimitive::connect(std::uint32_t routeType, tStatus2& status) {
    if (status.isFatal()) return;
    // Reserving comes before any register write, so a route whose lines are already taken changes
    // no hardware. Errors after this point leave the reservation in place, and disconnect needs it
    // to undo the front panel.
    reserveRoutingLines(routeType, status);
    if (status.isFatal()) return;
    if (takesFrontPanel(routeType)) connectFrontPanel(status);
    if (takesSecondRoute(routeType)) connectSecondRoute(status);
}

// The accessory's data-in line stops being driven before the accessory is enabled; the outputs are
// made outputs after it, and PFI 10 carries the accessory's signal last.
void tKDX3CommRoutingPrimitive::connectFrontPanel(tStatus2& status) {
    port_->setLineDirection(kFrontPanelInputLine, nLineUse::kStaticInput, status);
    setMISOEnable(1, status);
    flushBlock(brdServices_->accessor, &status);
    do_->PRAX_DIO_Enable_Register.setRegister(kAccessoryLinesEnabled, &status);
    do_->PRAX_DIO_Enable_Register.flush(&status, false);
    flushBlock(do_->accessor, &status);
    port_->setLineDirection(kFrontPanelOutputLines, nLineUse::kStaticOutput, status);

    // The guard lives until the method returns, so the output select and the pin direction change
    // under one hold of the lock. The select is written first, so that PFI 10 already has the
    // accessory's signal as its source when it becomes an output.
    tTriggersPFILockGuard guard(*triggers_, &status);
    if (!guard.isHeld()) return;
    auto& select = triggers_->PFI_OutputSelectRegister_t[kFrontPanelLine];
    select.setSource(kAccessorySignalSelect, &status);
    select.flush(&status, false);
    triggers_->PFI_Direction_Register.writePFI10_Pin_Dir(
        nQXKDX3100::nTriggers::tTrig_PFI_i_Pin_Dir_t::kTrig_PFI_i_Pin_Dir_Output, &status, 0);
    flushBlock(triggers_->accessor, &status);
}

void tKDX3CommRoutingPrimitive::connectSecondRoute(tStatus2& status) {
    if (status.isFatal()) return;
    {
        // The inner scope gives up the control lock before setOutputEnable takes lock_, so the two
        // locks are not held together here.
        tPRAXControlLock::tGuard guard(controlLock_);
        if (!guard.isHeld()) return;
        brdServices_->PRAX_Control_Register.setRouteConnected(1, &status);
        brdServices_->PRAX_Control_Register.flush(&status, false);
    }
    setOutputEnable(1, status);
    flushBlock(brdServices_->accessor, &status);
}

void tKDX3CommRoutingPrimitive::setMISOEnable(std::uint8_t value, tStatus2& status) {
    if (status.isFatal()) return;
    tPRAXControlLock::tGuard guard(controlLock_);
    // No block flush follows the write here; the callers flush the board-services block once their
    // own steps are done.
    if (guard.isHeld()) brdServices_->PRAX_Control_Register.writePRAX_Front_Panel_MISO_Enable(value, &status, 0);
}

void tKDX3CommRoutingPrimitive::setOutputEnable(std::uint32_t value, tStatus2& status) {
    if (status.isFatal()) return;
    std::int32_t code = 0;
    // One hold of the lock covers both the change of the shadow and its flush, so another holder
    // cannot alter the register between the two.
    if (lock_ == nullptr || lock_->lock(kSyncWaitForever, &code) == 0) return;
    brdServices_->PRAX_Output_Enable_Register.setOutputEnable(value, &status);
    brdServices_->PRAX_Output_Enable_Register.flush(&status, false);
    lock_->unlock(&code);
}

// Undo steps run on a scratch status so that each runs; the first error reaches the caller.
void tKDX3CommRoutingPrimitive::disconnect(std::uint32_t routeType, tStatus2& status) {
    if (routeType == 0) return;
    if (takesFrontPanel(routeType)) disconnectFrontPanel(status);
    if (takesSecondRoute(routeType)) disconnectSecondRoute(status);
    tStatus2 scratch;
    // Releasing must come last: it zeroes the reserved masks, and disconnectFrontPanel would then
    // skip its register writes. It also keeps other users off the lines until they have been put
    // back to inputs.
    releaseRoutingLines(routeType, scratch);
    status.assign(scratch);
}

// Only what this route holds is undone: with nothing reserved, no register is written.
void tKDX3CommRoutingPrimitive::disconnectFrontPanel(tStatus2& status) {
    tStatus2 scratch;
    if (reservedPortLines_ == kPortLines) {
        port_->setLineDirection(kPortLines, nLineUse::kStaticInput, scratch);
        setMISOEnable(0, scratch);
        flushBlock(brdServices_->accessor, &status);
        if (scratch.isNotFatal()) do_->PRAX_DIO_Enable_Register.setRegister(0, &scratch);
        do_->PRAX_DIO_Enable_Register.flush(&status, false);
        flushBlock(do_->accessor, &status);
    }
    if (reservedPFILines_ == kPFILines) {
        tTriggersPFILockGuard guard(*triggers_, &status);
        if (guard.isHeld()) {
            // Only the direction is undone; the output select keeps the value that connecting gave
            // it.
            triggers_->PFI_Direction_Register.writePFI10_Pin_Dir(
                nQXKDX3100::nTriggers::tTrig_PFI_i_Pin_Dir_t::kTrig_PFI_i_Pin_Dir_Input, &status, 0);
            flushBlock(triggers_->accessor, &status);
        }
    }
    status.assign(scratch);
}

// Control bit 1, which connecting set, stays set.
void tKDX3CommRoutingPrimitive::disconnectSecondRoute(tStatus2& status) {
    tStatus2 scratch;
    // Clearing the MISO enable here as well as in the front-panel half means that a reset clears
    // it even when no lines are reserved.
    setMISOEnable(0, scratch);
    setOutputEnable(0, scratch);
    flushBlock(brdServices_->accessor, &status);
    status.assign(scratch);
}

void tKDX3CommRoutingPrimitive::reset(tStatus2& status) {
    tStatus2 scratch;
    // Type 3 covers both routes, and the scratch status lets the reset run when the caller's
    // status already holds an error.
    disconnect(3, scratch);
    status.assign(scratch);
}

}  // namespace nQXVEXOP100
