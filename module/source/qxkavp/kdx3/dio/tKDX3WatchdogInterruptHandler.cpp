/*
 * Receives the watchdog's expiration interrupt, passes it on to three observer lists and keeps the
 * flag that says an expiry is outstanding. Install places the object in the dispatcher's source
 * record and enable lets the source fire; from then on handleSecondary tells the observers and
 * raises the flag. On a caller's thread, clearExpiration has the watchdog primitive clear the
 * hardware, lowers the flag and tells the same lists. The extra lists are swapped under the
 * accessor's spin lock, because delivery walks them.
 */
#include "source/qxkavp/kdx3/dio/tKDX3WatchdogInterruptHandler.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/dio/tKDX3WatchdogPrimitive.h"

#include <cstring>

namespace nQXVEXOP100 {

namespace {

using namespace nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3WatchdogInterruptHandler");
// Passed to report as line values. They are plain constants that do not follow edits to this file,
// and kNoSourceLine serves install, enable and disable alike.
constexpr std::uint32_t kVectorsLine = 40;
constexpr std::uint32_t kNoSourceLine = 77;
constexpr std::uint32_t kNoStrategyLine = 118;
constexpr std::uint32_t kNoWatchdogLine = 131;
constexpr std::uint32_t kCopyLine = 190;

// Every non-null entry of the list.
template <typename tCall> void forEach(const iWatchdogProgrammingStrategy::tObservers& list, tCall call) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list.data()[i] != nullptr) call(list.data()[i]);
}

}  // namespace

tKDX3WatchdogInterruptHandler::tKDX3WatchdogInterruptHandler(nQXKDX3100::tKDX3GeneralInterruptDispatcher* dispatcher,
                                                             tKDX3WatchdogPrimitive* watchdog,
                                                             const tObservers* observers,
                                                             const tLineCounts* lineCounts,
                                                             iWatchdogProgrammingStrategy* strategy, tStatus2& status)
    : dispatcher_(dispatcher), watchdog_(watchdog), observers_(observers), lineCounts_(lineCounts), extraPort_(),
      extraPFI_(), strategy_(strategy), expired_(0), installed_(0) {
    if (status.isFatal()) return;
    // Null vectors are accepted here, and only one that exists and failed to allocate is reported.
    // It is publishLineMasks that insists on having both.
    if ((observers_ != nullptr && observers_->allocationFailed()) ||
        (lineCounts_ != nullptr && lineCounts_->allocationFailed()))
        kSource.report(status, kOutOfMemory, kVectorsLine);
}

// No interrupt reaches the handler once this returns: the slots are emptied under the block
// accessor's spin lock, which a resolve in progress holds.
tKDX3WatchdogInterruptHandler::~tKDX3WatchdogInterruptHandler() {
    tSourceData* const data = installed_ != 0 ? sourceData() : nullptr;
    if (data == nullptr) return;
    // The source is turned off before its slots are emptied.
    if (data->getController() != nullptr) data->getController()->enable(false, nullptr);
    tStatus2 scratch;
    data->clearHandlers(nullptr, nullptr, &scratch);
    installed_ = 0;
}

tKDX3WatchdogInterruptHandler::tSourceData* tKDX3WatchdogInterruptHandler::sourceData() const {
    // Looked up on each call and not cached. Null stands for a missing dispatcher as well as a
    // missing record, so callers test the answer before using it.
    return dispatcher_ != nullptr ? dispatcher_->getInterruptData(kInterruptSource) : nullptr;
}

void tKDX3WatchdogInterruptHandler::install(tStatus2& status) {
    // A second install is a quiet no-op, so the handlers are not registered twice.
    if (status.isFatal() || installed_ != 0) return;
    tSourceData* const data = sourceData();
    if (data == nullptr) {
        kSource.report(status, kMissingObject, kNoSourceLine);
        return;
    }
    data->installHandlers(static_cast<nQXKDX3100::tPrimaryHandlerFace*>(this),
                          static_cast<nQXKDX3100::tSecondaryHandlerFace*>(this), &status);
    // A failed installation leaves the flag at 0, so install can be tried again and the destructor
    // does not clear slots it did not fill.
    if (status.isNotFatal()) installed_ = 1;
}

void tKDX3WatchdogInterruptHandler::remove(tStatus2& status) {
    if (status.isFatal() || installed_ == 0) return;
    tSourceData* const data = sourceData();
    if (data != nullptr) data->clearHandlers(nullptr, nullptr, &status);
    installed_ = 0;
}

void tKDX3WatchdogInterruptHandler::enable(tStatus2& status) {
    if (status.isFatal()) return;
    tSourceData* const data = sourceData();
    if (data == nullptr || data->getController() == nullptr) {
        kSource.report(status, kMissingObject, kNoSourceLine);
        return;
    }
    // Acknowledge goes first, so that an interrupt already pending is dealt with before the source
    // is let through. If it fails, the source is not enabled.
    data->getController()->acknowledge(status);
    if (status.isNotFatal()) data->getController()->enable(true, &status);
}

void tKDX3WatchdogInterruptHandler::disable(tStatus2& status) {
    if (status.isFatal()) return;
    tSourceData* const data = sourceData();
    if (data == nullptr || data->getController() == nullptr) {
        kSource.report(status, kMissingObject, kNoSourceLine);
        return;
    }
    data->getController()->enable(false, &status);
}

void tKDX3WatchdogInterruptHandler::publishLineMasks(const tWatchdogExpirationEntry* entries, std::uint32_t count,
                                                     tStatus2& status) {
    if (status.isFatal()) return;
    if (strategy_ == nullptr || observers_ == nullptr || lineCounts_ == nullptr) {
        kSource.report(status, kMissingObject, kNoStrategyLine);
        return;
    }
    // The extra lists are passed as they stand now. Replacing one later does not publish the masks
    // again, so its new observers need another call.
    strategy_->notifyObservers(entries, count, *observers_, *lineCounts_, extraPort_, extraPFI_, status);
}

void tKDX3WatchdogInterruptHandler::clearExpiration(tStatus2& status) {
    // With no expiry outstanding this returns before the watchdog is looked at, so a missing
    // watchdog is then no error.
    if (status.isFatal() || expired_.load() == 0) return;
    if (watchdog_ == nullptr) {
        kSource.report(status, kMissingObject, kNoWatchdogLine);
        return;
    }
    watchdog_->clearExpiration(status);
    // When the hardware clearing fails the flag stays 1 and no observer is told, so the call can
    // be repeated.
    if (status.isFatal()) return;
    expired_.store(0);
    const auto cleared = [&status](iKDX3WatchdogObserver* observer) {
        observer->onWatchdogExpirationCleared(status);
    };
    // All observers share the caller's status. One that makes it fatal does not end the walk: the
    // later ones are still called, with the fatal status.
    if (observers_ != nullptr) forEach(*observers_, cleared);
    forEach(extraPort_, cleared);
    forEach(extraPFI_, cleared);
}

// No observer is told at this level; that is left to handleSecondary.
std::uint32_t tKDX3WatchdogInterruptHandler::handlePrimary() { return kPrimaryAnswer; }

// Deferred level, under the board-services accessor's spin lock: the observers only record the expiry.
void tKDX3WatchdogInterruptHandler::handleSecondary() {
    const auto expired = [](iKDX3WatchdogObserver* observer) {
        // A fresh status for each observer keeps one observer's error from affecting the next. The
        // errors are dropped, as an interrupt has no caller to give them to.
        tStatus2 local;
        observer->onWatchdogExpired(local);
    };
    if (observers_ != nullptr) forEach(*observers_, expired);
    forEach(extraPort_, expired);
    forEach(extraPFI_, expired);
    // Raised last, so a thread that reads 1 from isExpired knows the observers have already been
    // told.
    expired_.store(1);
}

std::uint32_t tKDX3WatchdogInterruptHandler::isExpired(tStatus2& status) {
    // A fatal status also answers 0, so 0 means "not expired" only while the status is not fatal.
    return status.isFatal() ? 0 : expired_.load();
}

void tKDX3WatchdogInterruptHandler::setExtraPortObservers(const tObservers& observers, tStatus2& status) {
    copyObservers(extraPort_, observers, status);
}

void tKDX3WatchdogInterruptHandler::setExtraPFIObservers(const tObservers& observers, tStatus2& status) {
    copyObservers(extraPFI_, observers, status);
}

// The new entries open in front of the old ones, which go once the copy is in place: a failed growth
// leaves the old list as it was. The change is made under the accessor's spin lock, so that an expiry
// being delivered walks the old list or the new one.
void tKDX3WatchdogInterruptHandler::copyObservers(tObservers& into, const tObservers& from, tStatus2& status) {
    if (status.isFatal()) return;
    tSourceData* const data = sourceData();
    nQXKDX3100::iKDX3BusAccessor* const accessor =
        data != nullptr && data->getController() != nullptr ? data->getController()->getAccessor() : nullptr;
    tStatus2 lockStatus;
    // Remembered so that the unlock at the end is made only for a lock that was taken.
    const bool locked = accessor != nullptr && accessor->lock(lockStatus);
    const std::size_t old = into.size();
    // With 3 old entries and 2 new ones the list grows to 5, the copy fills places 0 and 1, and
    // erasing 3 entries from place 2 leaves the 2 new ones. An empty source inserts nothing, skips
    // the copy and erases every old entry.
    into._insert(0, from.size());
    // Judged by the size, not by the vector's failure flag, which an earlier failed copy leaves set:
    // every copy that cannot grow is reported, and one that grows is taken.
    if (into.size() != old + from.size()) {
        kSource.report(status, kOutOfMemory, kCopyLine);
    } else {
        if (from.size() != 0)
            std::memcpy(static_cast<void*>(into.data()), from.data(), from.size() * sizeof(iKDX3WatchdogObserver*));
        into._erase(from.size(), old);
    }
    if (locked) accessor->unlock(lockStatus);
}

}  // namespace nQXVEXOP100
