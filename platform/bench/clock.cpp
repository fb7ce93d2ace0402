/*
 * Keeps a simulated nanosecond clock that stands still until advanceClock, wasteTime or resetClock
 * changes it. The first two go through moved, which hands the new time to the listeners in the
 * order they were added; wasteTime then delivers pending interrupts as well. The listener count is
 * mirrored in an atomic so that a move without listeners takes no lock.
 */
#include "../dub/interruptQueue.h"

#include <qx/bench/clock.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace qxbench {
namespace {
constexpr std::uint64_t kDefaultWasteStep = 1000;
std::atomic<std::uint64_t> gNow{0};
std::atomic<std::uint64_t> gStep{kDefaultWasteStep};

struct tListeners {
    std::recursive_mutex lock;
    std::vector<std::pair<std::uint64_t, std::function<void(std::uint64_t)>>> entries;
    std::uint64_t nextToken = 1;
};
tListeners& listeners() {
    static tListeners* all = new tListeners;  // outlives every static that removes a listener
    return *all;
}
std::atomic<std::size_t> gListenerCount{0};
// Set while this thread runs the listeners: a listener that moves the clock changes the time but
// does not start a nested round of calls.
thread_local bool tNotifying = false;

void moved(std::uint64_t now) {
    if (gListenerCount.load(std::memory_order_acquire) == 0 || tNotifying) return;
    tListeners& all = listeners();
    std::lock_guard<std::recursive_mutex> guard(all.lock);
    tNotifying = true;
    for (auto& entry : all.entries) entry.second(now);
    tNotifying = false;
}
}  // namespace

std::uint64_t clockNanoseconds() { return gNow; }
void advanceClock(std::uint64_t nanoseconds) { moved(gNow += nanoseconds); }
// Puts time and step back without telling the listeners, which see the new time only at the next
// move.
void resetClock() {
    gNow = 0;
    gStep = kDefaultWasteStep;
}
void setWasteStep(std::uint64_t nanoseconds) { gStep = nanoseconds; }
std::uint64_t wasteStep() { return gStep; }
// The module's own waits: a processor takes pending interrupts meanwhile (not from inside a listener).
void wasteTime() {
    moved(gNow += gStep);
    if (!tNotifying) detail::deliverWhileWaiting();
}

std::uint64_t addClockListener(std::function<void(std::uint64_t now)> listener) {
    tListeners& all = listeners();
    std::lock_guard<std::recursive_mutex> guard(all.lock);
    // Tokens count up from 1 and are not reused, so removing the same token twice finds nothing
    // the second time.
    const std::uint64_t token = all.nextToken++;
    all.entries.emplace_back(token, std::move(listener));
    gListenerCount.store(all.entries.size(), std::memory_order_release);
    return token;
}

void removeClockListener(std::uint64_t token) {
    tListeners& all = listeners();
    std::lock_guard<std::recursive_mutex> guard(all.lock);
    for (auto it = all.entries.begin(); it != all.entries.end(); ++it) {
        if (it->first != token) continue;
        all.entries.erase(it);
        break;
    }
    gListenerCount.store(all.entries.size(), std::memory_order_release);
}

}  // namespace qxbench
