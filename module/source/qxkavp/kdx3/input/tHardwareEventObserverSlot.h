// The observer of a hardware-event notifier, shared between its owner (who sets and clears it) and
// the interrupt-side notifications (which call it). Each clear moves the generation on and waits
// until the notifications counted under the old one have finished: new ones count in the other slot
// and cannot hold the removed observer.
#pragma once

#include <qx/dub/thread.h>
#include <qx/kdx3r/iHardwareEventObserver.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

class tHardwareEventObserverSlot {
public:
    tHardwareEventObserverSlot() : observer_(nullptr), generation_(0), inFlight_{0, 0} {}
    tHardwareEventObserverSlot(const tHardwareEventObserverSlot&) = delete;
    tHardwareEventObserverSlot& operator=(const tHardwareEventObserverSlot&) = delete;

    void store(nQXKDX3R100::iHardwareEventObserver* observer) { observer_.store(observer); }
    nQXKDX3R100::iHardwareEventObserver* load() const { return observer_.load(); }

    // Clears the observer and waits for the notifications that may still hold it.
    void clear() {
        observer_.store(nullptr);
        // A notification that still holds the observer counted itself under the generation it
        // confirmed before this change; those that confirm the new one load the observer after it was
        // cleared.
        const std::uint32_t old = generation_.fetch_add(1) & 1;
        while (inFlight_[old].load() != 0) tThreadUtility::yield(nullptr, nullptr);
    }

    // notify(observer) for the observer set now, if any, counted in its generation's slot so that a
    // clear can wait for it.
    template <class tNotify> void notify(tNotify&& notify) {
        std::uint32_t generation = 0;
        for (;;) {
            generation = generation_.load();
            inFlight_[generation & 1].fetch_add(1);
            if (generation_.load() == generation) break;
            // A clear moved on meanwhile: count under the new generation.
            inFlight_[generation & 1].fetch_sub(1);
        }
        if (nQXKDX3R100::iHardwareEventObserver* const observer = observer_.load()) notify(*observer);
        inFlight_[generation & 1].fetch_sub(1);
    }

private:
    std::atomic<nQXKDX3R100::iHardwareEventObserver*> observer_;
    std::atomic<std::uint32_t> generation_;
    std::atomic<std::uint32_t> inFlight_[2];
};

}  // namespace nQXVEXOP100
