/*
 * Counts software events by kind and keeps a count of the sink's users, which acquire raises and
 * release lowers. Calls that take a status do nothing when it is already fatal.
 */
#include "../statusCodes.h"

#include <qx/ven/iSoftwareEventSink.h>

namespace nQXVEN110 {

void* iSoftwareEventSink::___classID = nullptr;

void getSoftwareEventSinkKey(std::uint32_t& key, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    key = 0x6B6E6973;  // "sink"
}

void tSoftwareEventSink::handleEvent(const tSoftwareAction& event, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // An event of another kind is accepted without being counted.
    switch (event.getKind()) {
    case tSoftwareAction::kIsDone: ++isDone_; break;
    case tSoftwareAction::kStatus: ++status_; break;
    }
}

void tSoftwareEventSink::acquire(std::uint32_t count, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    users_ += count;
}

// Never takes the count below zero: with 2 users, a release of 3 reports kInvalidArgument and
// leaves the 2 in place.
void tSoftwareEventSink::release(std::uint32_t count, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    std::uint32_t users = users_.load();
    // A failed exchange loads the current value into users, so the range check is repeated before
    // each new attempt.
    do {
        if (count > users) {
            nQXHLOG100::tStatus2::_setCode(&status, qxstatus::kInvalidArgument, "ven", "ven/tSoftwareEventSink", 24,
                                           nullptr);
            return;
        }
    } while (!users_.compare_exchange_weak(users, users - count));
}

std::uint32_t tSoftwareEventSink::isDoneEvents() const { return isDone_.load(); }
std::uint32_t tSoftwareEventSink::statusEvents() const { return status_.load(); }
std::uint32_t tSoftwareEventSink::users() const { return users_.load(); }

}  // namespace nQXVEN110
