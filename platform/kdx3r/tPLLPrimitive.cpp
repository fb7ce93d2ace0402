/*
 * Keeps a PLL's observers in a fixed table of slots, next to one optional post-flush strategy. An
 * observer is added inactive, must be activated before notifyObservers calls it, and can be
 * switched off without losing its slot; flush calls the strategy. lock_ guards the table, the
 * strategy pointer and the activation counts, and is let go before any callback. notification_ and
 * flushing_ are held during the callbacks, so that removal or replacement can wait for a running
 * one.
 */
#include "../statusCodes.h"

#include "pllBench.h"

#include <qx/dub/memory.h>
#include <qx/kdx3r/tPLLPrimitive.h>

namespace nQXKDX3R100 {

namespace {

constexpr char kComponent[] = "kdx3r";
constexpr char kFile[] = "kdx3r/tPLLPrimitive";

void report(nQXHLOG100::tStatus2& status, std::int32_t code, std::uint32_t line) {
    if (status.code < 0) return;
    nQXHLOG100::tStatus2::_setCode(&status, code, kComponent, kFile, line, nullptr);
}

}  // namespace

// The caller must hold lock_. A null observer marks a free slot, so find(nullptr) returns the
// first free one, or null when the table is full.
tPLLPrimitive::tSlot* tPLLPrimitive::find(const iPLLObserver* observer) {
    for (tSlot& slot : slots_)
        if (slot.observer == observer) return &slot;
    return nullptr;
}

const tPLLPrimitive::tSlot* tPLLPrimitive::find(const iPLLObserver* observer) const {
    for (const tSlot& slot : slots_)
        if (slot.observer == observer) return &slot;
    return nullptr;
}

void tPLLPrimitive::addObserver(iPLLObserver* observer, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (observer == nullptr) return report(status, qxstatus::kNullArgument, 40);
    std::lock_guard guard(lock_);
    // A second add changes nothing: the observer keeps its slot and, if it was active, stays
    // active.
    if (find(observer) != nullptr) return;
    tSlot* free = find(nullptr);
    if (free == nullptr) return report(status, qxstatus::kInvalidArgument, 44);
    free->observer = observer;
    free->active = false;
}

void tPLLPrimitive::activate(iPLLObserver* observer, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    std::lock_guard guard(lock_);
    // Null is sorted out before the search, as find would match it to a free slot and activate
    // that.
    tSlot* slot = observer == nullptr ? nullptr : find(observer);
    if (slot == nullptr) return report(status, qxstatus::kInvalidArgument, 53);
    slot->active = true;
    // Counts calls that found their observer, not changes of state: activating twice in a row adds
    // 2.
    ++activations_;
}

void tPLLPrimitive::deactivate(iPLLObserver* observer, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    std::lock_guard guard(lock_);
    tSlot* slot = observer == nullptr ? nullptr : find(observer);
    if (slot == nullptr) return report(status, qxstatus::kInvalidArgument, 62);
    // The slot stays taken, so the observer can be activated again without another add. A
    // notification already under way may still call it, as this method does not wait.
    slot->active = false;
    ++deactivations_;
}

void tPLLPrimitive::removeObserver(iPLLObserver* observer, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || observer == nullptr) return;
    {
        // This scope ends before notification_ is taken. notifyObservers locks notification_ first
        // and lock_ second, so waiting for it with lock_ held could deadlock.
        std::lock_guard guard(lock_);
        tSlot* slot = find(observer);
        if (slot == nullptr) return;
        *slot = tSlot{};
    }
    // A notification that took its copy of the slots before the removal may still call the observer:
    // wait until it is over.
    std::lock_guard wait(notification_);
}

// Calls the observers that are active at the start, in slot order, and returns how many were
// called.
std::uint32_t tPLLPrimitive::notifyObservers(std::uint32_t change) {
    std::lock_guard inProgress(notification_);
    iPLLObserver* active[kObserverSlots] = {};
    std::uint32_t count = 0;
    {
        // The table is copied under lock_ and the calls are made without it, so an observer may
        // query or activate from inside notify.
        std::lock_guard guard(lock_);
        for (const tSlot& slot : slots_)
            if (slot.observer != nullptr && slot.active) active[count++] = slot.observer;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // A fresh status for each observer: an error from one neither stops the next nor reaches
        // the caller.
        nQXHLOG100::tStatus2 status;
        active[i]->notify(change, status);
    }
    return count;
}

bool tPLLPrimitive::isRegistered(const iPLLObserver* observer) const {
    std::lock_guard guard(lock_);
    return observer != nullptr && find(observer) != nullptr;
}

bool tPLLPrimitive::isActive(const iPLLObserver* observer) const {
    std::lock_guard guard(lock_);
    const tSlot* slot = observer == nullptr ? nullptr : find(observer);
    return slot != nullptr && slot->active;
}

std::uint32_t tPLLPrimitive::observerCount() const {
    std::lock_guard guard(lock_);
    std::uint32_t count = 0;
    for (const tSlot& slot : slots_) count += slot.observer != nullptr ? 1 : 0;
    return count;
}

std::uint32_t tPLLPrimitive::activations() const {
    std::lock_guard guard(lock_);
    return activations_;
}

std::uint32_t tPLLPrimitive::deactivations() const {
    std::lock_guard guard(lock_);
    return deactivations_;
}

// PLLs constructed without the factory were never counted, so they must not lower the count.
tPLLPrimitive::~tPLLPrimitive() {
    if (madeByFactory_) nBench::livePLLs.fetch_sub(1);
}

// Being noexcept, a null result makes the new expression skip the constructor and yield null. The
// allocator's code is dropped; callers go by the pointer.
void* tPLLPrimitive::operator new(std::size_t size) noexcept {
    std::int32_t code = 0;
    return _memNewUsingCRT(size, 0, &code);
}

void tPLLPrimitive::operator delete(void* memory) noexcept { _memDelete(memory); }

// Null takes the strategy off. Once a call that was not refused returns, the former strategy is no
// longer being called and its owner may destroy it.
void tPLLPrimitive::setPostFlushStrategy(iPLLPostFlushStrategy* strategy, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // The bench failure applies to registering only, so removal still works while it is set.
    if (strategy != nullptr) {
        if (const std::int32_t code = nBench::postFlushRegistrationFailure.load(); code != 0)
            return report(status, code, 132);
    }
    {
        std::lock_guard guard(lock_);
        postFlush_ = strategy;
    }
    // A flush that read the strategy before the change may still be calling it: wait until it is over.
    std::lock_guard wait(flushing_);
}

// Returns whether a strategy was called, not whether it succeeded; its errors arrive in status.
bool tPLLPrimitive::flush(bool programmed, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return false;
    // Taken before the strategy is read and kept through the call, which is what
    // setPostFlushStrategy waits on.
    std::lock_guard inProgress(flushing_);
    iPLLPostFlushStrategy* strategy = nullptr;
    {
        std::lock_guard guard(lock_);
        strategy = postFlush_;
    }
    if (strategy == nullptr) return false;
    strategy->onPostFlush(programmed, status);
    return true;
}

iPLLPostFlushStrategy* tPLLPrimitive::getPostFlushStrategy() const {
    std::lock_guard guard(lock_);
    return postFlush_;
}

}  // namespace nQXKDX3R100
