/*
 * Takes a supervisor of digital lines from initialization through reservation and commit and back.
 * The line mask from the settings becomes part of the identifier under which reserve asks the
 * resource manager for a pool, and the pool supplies the primitive that reader_ later reads. The
 * state member follows these steps, and unreserve returns the resource under the identifier kept
 * from reserve. Linking and cancelling do nothing here.
 */
#include "../statusCodes.h"

#include <qx/ven/iResourceManager.h>
#include <qx/wof/tImmedDigResourcePool.h>
#include <qx/wof/tImmedDigSettings.h>
#include <qx/wof/tImmedDigSup.h>
#include <qx/wof/tPRAXMaskedIdentifier.h>

#include <cstring>

namespace nQXWOF100 {
void* iDigReadablePrimSup::___classID = nullptr;
void* iImmedDigPrimSup::___classID = nullptr;
}  // namespace nQXWOF100

namespace nQXWOF110 {

void* tImmedDigSup::___classID = nullptr;

namespace {

constexpr char kFile[] = "wof/tImmedDigSup";

// Leaves an earlier error in place, so the first cause is the one that survives.
void reportError(nQXHLOG100::tStatus2& status, std::int32_t code, std::uint32_t line) {
    if (status.code < 0) return;
    nQXHLOG100::tStatus2::_setCode(&status, code, "wof", kFile, line, nullptr);
}

// A code 0 is ignored, an error stays, success takes any code, a warning only an error.
void merge(nQXHLOG100::tStatus2& status, const nQXHLOG100::tStatus2& local) {
    // For example, 5 merged with -3 becomes -3, 5 merged with 7 stays 5, and -1 stays -1 whatever
    // comes.
    if (local.code == 0 || status.code < 0 || (status.code > 0 && local.code > 0)) return;
    nQXHLOG100::tStatus2::_assign(&status, local);
}

}  // namespace

// Tries the class's own ID, then each base in turn. The result is an untyped pointer to the
// subobject asked for, so it may only be cast back to the type whose ID was passed.
void* tImmedDigSup::___TEXHUNDynamicCast(void* const* classID) {
    if (classID == &___classID) return this;
    if (void* found = iImmedDigPrimSup::___TEXHUNDynamicCast(classID)) return found;
    return iPrimitiveSupervisor::___TEXHUNDynamicCast(classID);
}

const void* tImmedDigSup::___TEXHUNDynamicCast(void* const* classID) const {
    if (classID == &___classID) return this;
    if (const void* found = iImmedDigPrimSup::___TEXHUNDynamicCast(classID)) return found;
    return iPrimitiveSupervisor::___TEXHUNDynamicCast(classID);
}

// The owner is stored before the settings are checked, so it stays set even if they are refused;
// the state advances only when they are accepted.
void tImmedDigSup::initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* newOwner,
                              nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    owner = newOwner;
    setSettings(settings, status);
    if (status.isNotFatal()) state = kStateInitialized;
}

// Null settings and settings of another type both end in kCastFailed, and lineMask then keeps its
// former value.
void tImmedDigSup::setSettings(nQXVEN100::iPrimitiveSettings* settings, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const void* own = settings == nullptr ? nullptr : settings->___TEXHUNDynamicCast(&tImmedDigSettings::___classID);
    if (own == nullptr) {
        status.code = qxstatus::kCastFailed;
        return;
    }
    lineMask = static_cast<const tImmedDigSettings*>(own)->getLineMask();
}

void tImmedDigSup::setLineConfiguration(const tLineConfiguration& configuration) {
    presetMask = configuration.presetMask;
    presetValue = configuration.presetValue;
    presetLines = configuration.presetLines;
    lineMode = configuration.lineMode;
    activeLines = configuration.activeLines;
    passive = configuration.passive;
}

void tImmedDigSup::link(nQXVEN100::iPrimitiveSupervisorMap&, nQXHLOG100::tStatus2&) {}

// Builds the identifier to reserve under: a copy of the supervisor's own with the line mask
// attached as a sub-identifier.
void tImmedDigSup::maskedIdentifier(nQXVEN100::tGeneralIdentifier& masked, nQXHLOG100::tStatus2& status) const {
    if (status.isFatal()) return;
    masked = identifier;
    // The copy has no status to report through, so a failed allocation must be asked for before
    // anything is attached.
    if (masked.hasAllocationFailed()) {
        reportError(status, qxstatus::kOutOfMemory, 83);
        return;
    }
    const nQXWOF100::tPRAXMaskedIdentifier lines(lineMask, kMaskedKind);
    nQXVEN100::attachSubIdentifier(masked, lines, status);
}

// The members are changed only after every step has succeeded, so a failed reservation leaves
// primitive, reserved_ and state as they were.
void tImmedDigSup::reserve(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(status);
    nQXVEN100::tGeneralIdentifier masked;
    maskedIdentifier(masked, status);
    // One test covers both calls above, because maskedIdentifier does nothing once the status is
    // fatal.
    if (manager == nullptr || status.isFatal()) return;
    nQXVEN100::iLeafResourcePool* pool = manager->reserve(masked, owner, status);
    if (pool == nullptr || status.isFatal()) return;
    void* cast = pool->___TEXHUNDynamicCast(&nQXWOF100::tImmedDigResourcePool::___classID);
    nQXHEJ100::iImmedDigPrim* held =
        cast == nullptr ? nullptr : static_cast<nQXWOF100::tImmedDigResourcePool*>(cast)->getResource();
    // The manager has already granted the pool at this point, so it must be given back. The
    // release gets its own status because the caller's now holds the error, which the outcome of
    // the release must not replace.
    if (held == nullptr) {
        if (cast == nullptr) status.code = qxstatus::kCastFailed;
        else reportError(status, qxstatus::kNullArgument, kEmptyPoolLine);
        nQXHLOG100::tStatus2 local;
        manager->release(masked, owner, local);
        return;
    }
    primitive = held;
    // Kept so that unreserve releases exactly what was reserved, even if setSettings changes
    // lineMask in between.
    heldIdentifier_ = static_cast<nQXVEN100::tGeneralIdentifier&&>(masked);
    reserved_ = true;
    state = kStateReserved;
}

void tImmedDigSup::linkResources(nQXHLOG100::tStatus2&) {}
void tImmedDigSup::unlinkResources(nQXHLOG100::tStatus2&) {}

// Works even when the status is already fatal, since cleanup must still happen; the release runs
// on a local status that is merged afterwards. reserved_ is cleared even if the release fails, so
// a second call does not release again.
void tImmedDigSup::unreserve(nQXHLOG100::tStatus2& status) {
    if (reserved_) {
        nQXHLOG100::tStatus2 local;
        nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(local);
        if (manager != nullptr && local.isNotFatal()) manager->release(heldIdentifier_, owner, local);
        merge(status, local);
        reserved_ = false;
    }
    primitive = nullptr;
    // Only lowers the state, so a supervisor that was never initialized does not become so here.
    if (state > kStateInitialized) state = kStateInitialized;
}

void tImmedDigSup::unlink(nQXHLOG100::tStatus2&) {}

void tImmedDigSup::control(std::uint32_t action, nQXVEN100::iControlParameterBlock*,
                           nQXVEN100::iControlParameterBlock*, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    switch (action) {
    case kCommit: state = kStateCommitted; return;
    case kUncommit:
        // Uncommitting in another state is no error and changes nothing.
        if (state == kStateCommitted) state = kStateReserved;
        return;
    default: reportError(status, qxstatus::kActionNotSupported, kUnknownControlLine);
    }
}

void tImmedDigSup::cancel(nQXHLOG100::tStatus2&) {}

// Undoes only the commit; the resource stays held until unreserve.
void tImmedDigSup::abort(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (state == kStateCommitted) state = kStateReserved;
}

// The reader is a member of the supervisor, so the caller must not delete it or use it after the
// supervisor is gone. Without a primitive the result is null and the status is left unchanged.
nQXWOF100::iDigReadablePrim* tImmedDigSup::getReadablePrimitive(nQXHLOG100::tStatus2& status) {
    return status.isFatal() || primitive == nullptr ? nullptr : &reader_;
}

void tImmedDigSup::tLineReader::readSample(std::uint32_t offset, void* destination, std::uint32_t size, std::uint32_t,
                                           std::uint32_t* count, nQXHLOG100::tStatus2& status) {
    // Set first, so that each early return reports zero bytes.
    if (count != nullptr) *count = 0;
    if (status.isFatal()) return;
    nQXHEJ100::iImmedDigPrim* const lines = owner_.primitive;
    if (lines == nullptr || destination == nullptr) {
        reportError(status, qxstatus::kNullArgument, kNoLinesLine);
        return;
    }
    std::uint32_t word = 0;
    // Reads with all 32 mask bits set, not with lineMask.
    lines->readLines(0xFFFFFFFFu, &word, status);
    if (status.isFatal()) return;
    // The bytes of the line word from offset on, as many as the caller has room for.
    const std::uint32_t available = offset < sizeof word ? static_cast<std::uint32_t>(sizeof word) - offset : 0;
    // With offset 1 and size 8, three bytes are available and three are taken. From offset 4 on
    // nothing is, and the test above keeps the unsigned subtraction from wrapping.
    const std::uint32_t taken = size < available ? size : available;
    std::memcpy(destination, reinterpret_cast<const unsigned char*>(&word) + offset, taken);
    if (count != nullptr) *count = taken;
}

}  // namespace nQXWOF110
