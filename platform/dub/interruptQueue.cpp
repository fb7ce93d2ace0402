// The queue of interrupts that virtual boards asserted and that wait for a pump. It stays with the
// platform because the platform's own waits deliver from it: a processor takes a pending interrupt
// while its thread waits.
#include "interruptQueue.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/executionLevel.h>
#include <qx/bench/kernelLayer.h>
#include <qx/bench/testbench.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qxbench {
namespace {

struct tQueuedInterrupt {
    const void* owner = nullptr;
    std::function<bool()> delivery;
};

struct tInterruptQueue {
    std::mutex lock;
    std::condition_variable idle;  // a delivery in progress has ended
    std::deque<tQueuedInterrupt> waiting;
    std::vector<std::pair<const void*, std::thread::id>> running;
    std::atomic<std::size_t> size{0};  // of waiting, for a wait that finds nothing to deliver
};
tInterruptQueue& interruptQueue() {
    static tInterruptQueue* queue = new tInterruptQueue;  // outlives every static whose owner cancels
    return *queue;
}
thread_local bool tPumping = false;

}  // namespace

void queueInterrupt(const void* owner, std::function<bool()> delivery) {
    tInterruptQueue& queue = interruptQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    for (const tQueuedInterrupt& entry : queue.waiting)
        if (entry.owner == owner) return;
    queue.waiting.push_back({owner, std::move(delivery)});
    queue.size = queue.waiting.size();
}

void cancelInterrupts(const void* owner) {
    tInterruptQueue& queue = interruptQueue();
    std::unique_lock<std::mutex> guard(queue.lock);
    queue.waiting.erase(std::remove_if(queue.waiting.begin(), queue.waiting.end(),
                                       [owner](const tQueuedInterrupt& entry) { return entry.owner == owner; }),
                        queue.waiting.end());
    queue.size = queue.waiting.size();
    // A delivery of the owner's on this very thread is the caller's own frame: it cannot be waited for.
    const auto self = std::this_thread::get_id();
    queue.idle.wait(guard, [&] {
        return std::none_of(queue.running.begin(), queue.running.end(),
                            [&](const auto& run) { return run.first == owner && run.second != self; });
    });
}

std::size_t deliverPendingInterrupts() {
    if (tPumping) return 0;
    tPumping = true;
    tInterruptQueue& queue = interruptQueue();
    const auto self = std::this_thread::get_id();
    std::size_t delivered = 0;
    for (std::size_t ran = 0;; ++ran) {
        tQueuedInterrupt entry;
        {
            std::lock_guard<std::mutex> guard(queue.lock);
            if (queue.waiting.empty()) break;
            if (ran == kInterruptStorm) {
                reportFailure("interrupt storm: %zu deliveries in one pump and still %zu waiting", ran,
                              queue.waiting.size());
                queue.waiting.clear();
                queue.size = 0;
                break;
            }
            entry = std::move(queue.waiting.front());
            queue.waiting.pop_front();
            queue.size = queue.waiting.size();
            queue.running.emplace_back(entry.owner, self);
        }
        if (entry.delivery()) ++delivered;
        {
            std::lock_guard<std::mutex> guard(queue.lock);
            const auto run = std::find(queue.running.begin(), queue.running.end(), std::make_pair(entry.owner, self));
            if (run != queue.running.end()) queue.running.erase(run);
        }
        queue.idle.notify_all();
    }
    tPumping = false;
    return delivered;
}

namespace detail {

// A processor takes a pending interrupt while its thread waits, unless it holds a spin lock (or
// already runs above thread level).
void deliverWhileWaiting() {
    if (interruptQueue().size.load() == 0) return;
    if (executionLevel() != tExecutionLevel::kThread || spinLocksHeld() != 0) return;
    deliverPendingInterrupts();
}

}  // namespace detail

}  // namespace qxbench
