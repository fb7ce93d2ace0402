// Chip resource library: the board's PLL primitive, as far as the acquisition primitives see it. It
// keeps up to four observers; each is active (gets the PLL's notifications) or not. The library's
// factory would build it from the board; here a test or the board composition builds it directly,
// and a test fires a notification with notifyObservers as the PLL would on a change.
//
// Every operation returns at once when the status holds an error. The observer operations may run on
// any thread; a notification runs on the thread that fires it.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/iPLLObserver.h>

#include <cstdint>
#include <mutex>

namespace nQXKDX3R100 {

class tPLLPrimitive {
public:
    static constexpr std::uint32_t kObserverSlots = 4;

    tPLLPrimitive() = default;
    tPLLPrimitive(const tPLLPrimitive&) = delete;
    tPLLPrimitive& operator=(const tPLLPrimitive&) = delete;
    virtual ~tPLLPrimitive() = default;

    // Registers the observer, inactive. A null observer reports -50004; one already registered
    // changes nothing; a fifth reports -50150.
    virtual void addObserver(iPLLObserver* observer, nQXHLOG100::tStatus2& status);
    // The observer gets notifications, or stops getting them. An observer not registered reports
    // -50150.
    virtual void activate(iPLLObserver* observer, nQXHLOG100::tStatus2& status);
    virtual void deactivate(iPLLObserver* observer, nQXHLOG100::tStatus2& status);
    // Unregisters the observer; returns only when no notification in progress can still reach it, so
    // that its owner may destroy it. An observer not registered changes nothing.
    virtual void removeObserver(iPLLObserver* observer, nQXHLOG100::tStatus2& status);

    // Test bench: calls notify(change) on every active observer, in the order they were added, each
    // with a fresh status. Returns how many were called.
    std::uint32_t notifyObservers(std::uint32_t change);
    // Test bench: what the primitive holds.
    bool isRegistered(const iPLLObserver* observer) const;
    bool isActive(const iPLLObserver* observer) const;
    std::uint32_t observerCount() const;
    // Calls of activate and deactivate that found their observer.
    std::uint32_t activations() const;
    std::uint32_t deactivations() const;

private:
    struct tSlot {
        iPLLObserver* observer = nullptr;
        bool active = false;
    };
    tSlot* find(const iPLLObserver* observer);
    const tSlot* find(const iPLLObserver* observer) const;

    mutable std::mutex lock_;            // guards the slots and counts
    std::recursive_mutex notification_;  // held while observers are called; removal waits for it
    tSlot slots_[kObserverSlots];
    std::uint32_t activations_ = 0;
    std::uint32_t deactivations_ = 0;
};

}  // namespace nQXKDX3R100
