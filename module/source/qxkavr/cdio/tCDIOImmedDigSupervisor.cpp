/*
 * Holds a port's write redirector on top of what the base supervisor reserves, and sets a task's
 * line directions through it. reserve takes the base's resources first and the redirector second;
 * unreserve goes the other way round. In between, control routes each code: commit and the two
 * line commands are handled here, uncommit is answered without any work, and the rest falls
 * through to the base. The line commands and commit share activeLines, so lines moved by a command
 * are treated accordingly by a later commit.
 */
#include "source/qxkavr/cdio/tCDIOImmedDigSupervisor.h"

#include "broker/classRegistration.h"
#include "source/qxkavr/pools/tInfiniteResourcePool.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatusRef.h"

#include <qx/ven/iResourceManager.h>

#include <cstring>

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tCDIOImmedDigSupervisor)

namespace nQXVEXOR100 {

namespace {

using nQXHLOG100::tStatus2;
using namespace nQXQuarl000::nStatusCode;
using tRedirectorPool = tInfiniteResourcePool<nQXVEXOP100::iImmedDigWriteRedirector*>;

constexpr nQXQuarl000::tReportSource kSource("qxkavr/cdio/tCDIOImmedDigSupervisor");

constexpr std::int32_t kLineModeInput = 0;
constexpr std::int32_t kLineModeOutput = 1;
constexpr std::int32_t kLineModeSpecialInput = 6;
constexpr std::int32_t kLineModeSpecialOutput = 7;

}  // namespace

// Reserve and release both build the name here, so they address the same resource on this
// supervisor's device. Only a negative code reaches the status; a positive one is dropped.
nQXVEN100::tGeneralIdentifier tCDIOImmedDigSupervisor::redirectorIdentifier(tStatus2& status) const {
    std::int32_t code = 0;
    nQXVEN100::tGeneralIdentifier redirector(identifier.getDevice(), kRedirectorName, 0, code);
    if (code < 0) nQXQuarl000::tStatusRef(status).merge(code);
    return redirector;
}

void tCDIOImmedDigSupervisor::reserveWriteRedirector(tStatus2& status) {
    if (status.isFatal()) return;
    nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(status);
    if (status.isFatal()) return;
    const nQXVEN100::tGeneralIdentifier redirector = redirectorIdentifier(status);
    if (manager == nullptr || status.isFatal()) return;
    nQXVEN100::iLeafResourcePool* pool = manager->reserve(redirector, owner, status);
    if (pool == nullptr || status.isFatal()) return;
    // A null held has two causes, told apart below: a pool of another class, or a pool that has no
    // redirector to give.
    void* cast = pool->___TEXHUNDynamicCast(&tRedirectorPool::___classID);
    nQXVEXOP100::iImmedDigWriteRedirector* held =
        cast == nullptr ? nullptr : static_cast<tRedirectorPool*>(cast)->getResource();
    if (held == nullptr) {
        if (cast == nullptr) nQXQuarl000::tStatusRef(status).merge(kCastFailed);
        else kSource.report(status, kNoWriteRedirector, kNoRedirectorLine);
        // The pool is already reserved at this point and must go back. The release gets its own
        // status because the caller's already carries the error just reported.
        tStatus2 local;
        manager->release(redirector, owner, local);
        return;
    }
    writeRedirector = held;
    // The redirector's attach slot is empty: it reaches the port primitive through the board.
    writeRedirector->reserved5();
}

// A null pointer means nothing is held, so a second call does nothing. The release runs on a fresh
// status, so a fatal one from the caller cannot stop it, and the pointer is cleared even if the
// release fails.
void tCDIOImmedDigSupervisor::releaseWriteRedirector(tStatus2& status) {
    if (writeRedirector == nullptr) return;
    tStatus2 local;
    nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(local);
    if (manager != nullptr && local.isNotFatal()) {
        const nQXVEN100::tGeneralIdentifier redirector = redirectorIdentifier(local);
        manager->release(redirector, owner, local);
    }
    status.assign(local);
    writeRedirector = nullptr;
}

void tCDIOImmedDigSupervisor::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    tImmedDigSup::reserve(status);
    if (status.isFatal()) return;
    reserveWriteRedirector(status);
    if (status.isFatal()) {
        // What the base took goes back at once: a failed reserve holds nothing.
        tStatus2 local;
        tImmedDigSup::unreserve(local);
    }
}

void tCDIOImmedDigSupervisor::unreserve(tStatus2& status) {
    releaseWriteRedirector(status);
    tImmedDigSup::unreserve(status);
}

void tCDIOImmedDigSupervisor::configureInactiveLines(tStatus2& status) {
    // With lineMask 0xFF and activeLines 0x0F the mask passed on is 0xF0.
    const std::int32_t inactiveMode = lineMode == kLineModeSpecialInput ? kLineModeSpecialInput : kLineModeInput;
    writeRedirector->setLineDirection(lineMask & ~activeLines, static_cast<std::uint32_t>(inactiveMode), status);
}

void tCDIOImmedDigSupervisor::commit(tStatus2& status) {
    // A passive task touches no line and needs neither object; for it commit only moves the state.
    if (!passive) {
        if (primitive == nullptr || writeRedirector == nullptr) {
            kSource.report(status, kInvalidArgument, kCommitWithoutLinesLine);
            return;
        }
        configureInactiveLines(status);
        if (lineMode == kLineModeOutput || lineMode == kLineModeSpecialOutput) {
            // The value is written before the active lines are switched to output, so it is
            // already in place when they change direction.
            if (presetLines != 0) {
                std::uint32_t value = 0;
                primitive->readLines(lineMask, &value, status);
                // Preset bits replace the bits read back and the others keep their level:
                // presetMask 0x0F, presetValue 0x05 and a read value of 0xA3 give 0x05 | 0xA0 =
                // 0xA5.
                if (presetMask != 0) value = (presetMask & presetValue) | (~presetMask & value);
                if (lineMode == kLineModeSpecialOutput) writeRedirector->writeLines(lineMask, value, status);
                else primitive->writeLines(presetLines & lineMask, value, status);
            }
            writeRedirector->setLineDirection(activeLines, static_cast<std::uint32_t>(lineMode), status);
        }
    }
    if (status.isNotFatal()) state = kStateCommitted;
}

bool tCDIOImmedDigSupervisor::lineCommand(std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                                          tStatus2& status) {
    if (code != kLinesToInput && code != kLinesToLineMode) return false;
    const bool toInput = code == kLinesToInput;
    if (in == nullptr || writeRedirector == nullptr) {
        kSource.report(status, kMissingObject, toInput ? kToInputWithoutBlockLine : kToModeWithoutBlockLine);
        return true;
    }
    const std::uint8_t* data = in->getData();
    // The mask takes four bytes, so a block of three or fewer is refused before the copy.
    if (in->getSize() <= 3 || data == nullptr) {
        kSource.report(status, kInvalidArgument, toInput ? kToInputShortBlockLine : kToModeShortBlockLine);
        return true;
    }
    std::uint32_t mask = 0;
    std::memcpy(&mask, data, sizeof mask);
    // Lines outside the task are not the task's to change; a mask of none of its lines does nothing.
    const std::uint32_t lines = mask & lineMask;
    if (lines == 0) return true;
    if (toInput) {
        activeLines = activeLines & lineMask & ~mask;
        writeRedirector->setLineDirection(lines, static_cast<std::uint32_t>(kLineModeInput), status);
    } else {
        activeLines |= lines;
        writeRedirector->setLineDirection(lines, static_cast<std::uint32_t>(lineMode), status);
    }
    return true;
}

void tCDIOImmedDigSupervisor::control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                                      nQXVEN100::iControlParameterBlock* out, tStatus2& status) {
    if (status.isFatal()) return;
    if (code == kUncommit) return;
    if (code == kCommit) {
        commit(status);
        return;
    }
    // True means the code was one of the two line commands, even if it failed, so the base is not
    // asked as well.
    if (lineCommand(code, in, status)) return;
    tImmedDigSup::control(code, in, out, status);
}

}  // namespace nQXVEXOR100
