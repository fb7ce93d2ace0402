/*
 * Holds the parts of the register maps that do not depend on a map's types: reporting, dirty
 * marking and the locks of array groups. A map opens its locks once, fills a flag set from group
 * numbers, then locks and unlocks by that set. Group g sits at groups[g - 1] but at flags[g],
 * hence the i + 1 in the loops.
 */
#include "qxkdx3/tRegisterMap.h"
#include "qxquarl/status/statusCodes.h"

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXKDX3100::nRegisterMap {

void report(tStatus2* status, std::int32_t code, const char* file, std::uint32_t line) {
    if (status != nullptr) status->setCode(code, nQXQuarl000::kComponentName, file, line);
}

void tMapCoreBase::markDirty(std::uint32_t id, tStatus2* status) {
    if (holdsError(status)) return;
    // Bits above the mask are ignored: with 10 registers, 0x2000003 marks register 3, while 10 is
    // refused.
    const std::uint32_t masked = id & kIdMask;
    if (masked >= count_) {
        report(status, nStatusCode::kOutOfRange, source_->inlineFile, source_->markDirtyLine);
        return;
    }
    dirtyMarks_[masked] = 1;
}

namespace {
constexpr std::uint32_t kWaitForever = 0xFFFFFFFF;
constexpr iSync::tParam kLockParameters{1, iSync::kLock, 0, 0, 0};

std::int32_t* codeOf(tStatus2* status) { return status != nullptr ? &status->code : nullptr; }
}  // namespace

void openGroupLocks(tArrayGroup* groups, std::uint32_t count, const tMapSource& source, tStatus2* status) {
    bool opened = true;
    // Goes on after a failure, so the other groups still get their locks, and reports once at the
    // end.
    for (std::uint32_t i = 0; i < count; ++i) {
        groups[i].lock = syncOpen(kLockParameters, nullptr);
        opened = opened && groups[i].lock != nullptr;
    }
    if (!opened && !holdsError(status))
        report(status, nStatusCode::kALResourceFailure, source.file, source.lockOpenLine);
}

void closeGroupLocks(tArrayGroup* groups, std::uint32_t count) {
    for (std::uint32_t i = count; i-- > 0;) {
        syncClose(groups[i].lock, nullptr);
        groups[i].lock = nullptr;
    }
}

void fillLockSet(std::uint32_t* flags, std::uint32_t count, std::initializer_list<std::uint32_t> groups,
                 const tMapSource& source, tStatus2* status) {
    for (std::uint32_t g = 0; g <= count; ++g) flags[g] = 0;
    for (const std::uint32_t group : groups) {
        // With count 3, the list {2, 0, 1} flags only group 2, while {1, 5} first flags 1, then
        // clears it again at 5.
        if (group == 0) return;
        if (group > count) {
            for (std::uint32_t g = 0; g <= count; ++g) flags[g] = 0;
            report(status, nStatusCode::kOutOfRange, source.inlineFile, source.lockSetLine);
            return;
        }
        flags[group] = 1;
    }
}

void lockGroups(tArrayGroup* groups, std::uint32_t count, const std::uint32_t* flags, const tMapSource& source,
                tStatus2* status) {
    // Every caller takes locks in the same ascending order, so two callers with overlapping sets
    // cannot each wait for the other.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (flags[i + 1] == 0) continue;
        // A group whose lock the platform could not make is never taken silently: a map built with a
        // null status had no other way to say so.
        const bool missing = groups[i].lock == nullptr;
        // A nonzero result means the lock was taken.
        if (!missing && groups[i].lock->lock(kWaitForever, codeOf(status)) != 0) continue;
        // Undo: release what this call took, in reverse, and say why.
        for (std::uint32_t j = i; j-- > 0;) {
            // If groups 1 and 3 are flagged and 3 fails, j runs over 1 and 0, and only group 1 is
            // released. The null argument keeps the undo out of the caller's status.
            if (flags[j + 1] != 0 && groups[j].lock != nullptr) groups[j].lock->unlock(nullptr);
        }
        // The failed lock call may have written its own code into the status; that one is kept.
        if (holdsError(status)) return;
        if (missing) report(status, nStatusCode::kALResourceFailure, source.file, source.lockOpenLine);
        else report(status, nStatusCode::kHardwareTimeout, source.inlineFile, source.lockLine);
        return;
    }
}

void unlockGroups(tArrayGroup* groups, std::uint32_t count, const std::uint32_t* flags, tStatus2* status) {
    // The test comes before the decrement, so the unsigned index ends after 0 without wrapping
    // into the loop body.
    for (std::uint32_t i = count; i-- > 0;) {
        if (flags[i + 1] != 0 && groups[i].lock != nullptr) groups[i].lock->unlock(codeOf(status));
    }
}

}  // namespace nQXKDX3100::nRegisterMap
