/*
 * Puts the watchdog operations in front of a programming strategy, adding the checks the strategy
 * is not asked to make. Starting and stopping first ask the interrupt handler whether an expiry is
 * outstanding, so setInterruptHandler must come before setRunning, reset or initialize. The
 * selector is remembered here and reaches the strategy only while it is active, with both values
 * changed under the lock. Reset chains the public operations on one status, so the first fatal
 * error turns the remaining steps into no-ops.
 */
#include "source/qxkavp/kdx3/dio/tKDX3WatchdogPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include <qx/dub/memory.h>

#include <cstring>

namespace nQXVEXOP100 {

namespace {

using namespace nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3WatchdogPrimitive");
constexpr std::uint32_t kMissingStrategyLine = 48;
constexpr std::uint32_t kStartWhileExpiredLine = 71;
constexpr std::uint32_t kIsExpiredLine = 124;
constexpr std::uint32_t kLockLine = 152;
constexpr std::uint32_t kResetEntriesLine = 214;
constexpr std::uint32_t kInitializeLine = 243;

constexpr iSync::tParam kLockParameters{1, iSync::kLock, 0, 0, 0};

}  // namespace

tKDX3WatchdogPrimitive::tKDX3WatchdogPrimitive(iWatchdogProgrammingStrategy* strategy, tStatus2& status)
    : strategy_(strategy), selector_(kNoSelector), lock_(nullptr), selectorActive_(0), handler_(nullptr) {
    if (status.isFatal()) return;
    if (strategy_ == nullptr) {
        kSource.report(status, kMissingObject, kMissingStrategyLine);
        return;
    }
    std::int32_t code = 0;
    lock_ = syncOpen(kLockParameters, &code);
    // A negative code from syncOpen is merged as it is. Zero or a positive value would not read as
    // an error, so kOutOfMemory takes its place.
    if (lock_ == nullptr) nQXQuarl000::tStatusRef(status).merge(code < 0 ? code : kOutOfMemory);
}

// The hardware is left stopped and without an expiration, whatever happened before.
tKDX3WatchdogPrimitive::~tKDX3WatchdogPrimitive() {
    syncClose(lock_, nullptr);
    lock_ = nullptr;
    if (strategy_ == nullptr) return;
    // A destructor has no caller to report to, so the outcome of the clearing is dropped.
    tStatus2 scratch;
    strategy_->clear(scratch);
}

// True promises that the lock is held and that strategy_ is not null, which is why callers use the
// strategy unchecked. Each true answer must be paired with one release.
bool tKDX3WatchdogPrimitive::acquire(tStatus2& status) {
    if (status.isFatal()) return false;
    std::int32_t code = 0;
    if (lock_ == nullptr || strategy_ == nullptr) {
        kSource.report(status, kMissingObject, kLockLine);
        return false;
    }
    if (lock_->lock(kSyncWaitForever, &code) != 0) return true;
    // The fallback to kInvalidArgument makes sure a lock that was not taken never returns without
    // an error code.
    kSource.report(status, code < 0 ? code : kInvalidArgument, kLockLine);
    return false;
}

void tKDX3WatchdogPrimitive::release() {
    std::int32_t code = 0;
    // No null test is needed, since release is called only after acquire has answered true. The
    // unlock's code is dropped, so it cannot hide the operation's own status.
    lock_->unlock(&code);
}

void tKDX3WatchdogPrimitive::setRunning(bool run, tStatus2& status) {
    if (status.isFatal() || strategy_ == nullptr) return;
    // Without a handler isExpired reports kMissingObject, and the timer is then neither started
    // nor stopped.
    const std::uint32_t expired = isExpired(status);
    if (status.isFatal()) return;
    if (expired != 0) {
        // A timer that cannot start is an error, not a success the caller would trust.
        if (run) kSource.report(status, kWatchdogExpiredOnLines, kStartWhileExpiredLine);
        return;
    }
    strategy_->setTimerRunning(run, status);
}

void tKDX3WatchdogPrimitive::setTimeout(std::uint32_t count, tStatus2& status) {
    if (status.isFatal() || strategy_ == nullptr) return;
    strategy_->setTimeout(count, status);
}

void tKDX3WatchdogPrimitive::setExpirationStates(const tWatchdogExpirationEntry* entries, std::uint32_t count,
                                                 tStatus2& status) {
    if (status.isFatal() || strategy_ == nullptr) return;
    strategy_->programExpirationStates(entries, count, status);
}

void tKDX3WatchdogPrimitive::kick(tStatus2& status) {
    if (status.isFatal() || strategy_ == nullptr) return;
    strategy_->kick(status);
}

void tKDX3WatchdogPrimitive::clearExpiration(tStatus2& status) {
    if (status.isFatal() || strategy_ == nullptr) return;
    strategy_->clear(status);
}

std::uint32_t tKDX3WatchdogPrimitive::isExpired(tStatus2& status) {
    if (status.isFatal()) return 0;
    if (handler_ == nullptr) {
        kSource.report(status, kMissingObject, kIsExpiredLine);
        return 0;
    }
    return handler_->isExpired(status);
}

void tKDX3WatchdogPrimitive::setSelector(std::uint32_t selector, tStatus2& status) {
    if (!acquire(status)) return;
    // Stored even while inactive, when nothing is written. For example, setSelector(3) before
    // activation only keeps 3, and activateSelector later applies it; once active, setSelector(5)
    // is applied at once.
    selector_ = selector;
    if (selectorActive_ != 0) strategy_->applySelector(selector_, status);
    release();
}

void tKDX3WatchdogPrimitive::activateSelector(tStatus2& status) {
    if (!acquire(status)) return;
    strategy_->applySelector(selector_, status);
    // Marked active only after the strategy accepted the selector, so a failed activation does not
    // make later setSelector calls write.
    if (status.isNotFatal()) selectorActive_ = 1;
    release();
}

void tKDX3WatchdogPrimitive::deactivate(tStatus2& status) {
    if (!acquire(status)) return;
    strategy_->disable(status);
    // A failed disable does not lower the flag, so selector changes go on being applied if it was
    // active.
    if (status.isNotFatal()) selectorActive_ = 0;
    release();
}

void tKDX3WatchdogPrimitive::reset(std::uint32_t, tStatus2& status) {
    if (status.isFatal() || strategy_ == nullptr) return;
    const std::uint32_t count = strategy_->getEntryCount(status);
    if (status.isFatal()) return;
    // Widened before multiplying, so the product is computed in size_t and not in 32 bits.
    const std::size_t bytes = std::size_t{count} * sizeof(tWatchdogExpirationEntry);
    auto* const entries =
        static_cast<tWatchdogExpirationEntry*>(allocateOrReport(bytes, 0, status, kSource, kResetEntriesLine));
    if (entries == nullptr) return;
    std::memset(static_cast<void*>(entries), 0, bytes);
    // While expired, this stop writes nothing and returns without an error, so the sequence still
    // reaches clearExpiration.
    setRunning(false, status);
    // Takes and releases the selector lock itself; reset holds no lock across its steps.
    deactivate(status);
    clearExpiration(status);
    setExpirationStates(entries, count, status);
    // Reached whether or not a step above failed, so the entries are freed on both paths.
    _memDelete(entries);
}

void tKDX3WatchdogPrimitive::initialize(tStatus2& status) {
    if (status.isFatal()) return;
    if (handler_ == nullptr) {
        kSource.report(status, kMissingObject, kInitializeLine);
        return;
    }
    // The argument has no effect, as reset ignores its first parameter.
    reset(1, status);
}

}  // namespace nQXVEXOP100
