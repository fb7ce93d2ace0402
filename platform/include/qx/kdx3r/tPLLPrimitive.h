// Chip resource library: the board's PLL primitive, as far as the acquisition primitives and the board
// see it. It keeps up to four observers; each is active (gets the PLL's notifications) or not, and one
// post-flush strategy, which it calls after each flush of its programming. The board gets it from the
// library's factory (makePLLPrimitive) over its parameter record and gives it back through
// releasePLLPrimitive; a test may also build one directly. A test fires a notification with
// notifyObservers, and a flush with flush, as the PLL would on a change or a commit.
//
// Every operation returns at once when the status holds an error. The observer operations may run on
// any thread; a notification or a flush runs on the thread that fires it. Objects live in memory of
// the platform allocator.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/iPLLObserver.h>
#include <qx/kdx3r/iPLLPostFlushStrategy.h>
#include <qx/kdx3r/tPLLPrimitiveParameterPCIUniversal.h>

#include <cstddef>

#include <cstdint>
#include <mutex>

namespace nQXKDX3R100 {

class tPLLPrimitive {
public:
    static constexpr std::uint32_t kObserverSlots = 4;

    tPLLPrimitive() = default;
    explicit tPLLPrimitive(const tPLLPrimitiveParameterPCIUniversal& parameter) : parameter_(parameter) {}
    tPLLPrimitive(const tPLLPrimitive&) = delete;
    tPLLPrimitive& operator=(const tPLLPrimitive&) = delete;
    virtual ~tPLLPrimitive();

    // Through the platform allocator; null when memory is short.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* memory) noexcept;

    // Registers the strategy the PLL calls after each flush, in place of the one before; null
    // deregisters and returns only when no flush in progress can still call the one before, so that
    // its owner may destroy it.
    virtual void setPostFlushStrategy(iPLLPostFlushStrategy* strategy, nQXHLOG100::tStatus2& status);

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
    // Test bench: a flush of the PLL's programming, as a commit makes it: calls the registered
    // strategy's onPostFlush(programmed, status). Returns whether a strategy was called (nothing is
    // called on an error status).
    bool flush(bool programmed, nQXHLOG100::tStatus2& status);
    // Test bench: the record it was made from (all zero for a directly built one), its strategy.
    const tPLLPrimitiveParameterPCIUniversal& getParameters() const { return parameter_; }
    iPLLPostFlushStrategy* getPostFlushStrategy() const;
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

    friend tPLLPrimitive* makePLLPrimitive(const tPLLPrimitiveParameterPCIUniversal&, nQXHLOG100::tStatus2&);

    mutable std::mutex lock_;            // guards the slots, the strategy and the counts
    std::recursive_mutex notification_;  // held while observers are called; removal waits for it
    std::recursive_mutex flushing_;      // held while the strategy is called; deregistration waits for it
    tPLLPrimitiveParameterPCIUniversal parameter_{};
    iPLLPostFlushStrategy* postFlush_ = nullptr;
    bool madeByFactory_ = false;
    tSlot slots_[kObserverSlots];
    std::uint32_t activations_ = 0;
    std::uint32_t deactivations_ = 0;
};

// The library's PLL factory: a PLL over the board's parameter record, or null with the status set
// (-50150 for a bus-kind flag above 1 or a variant above 2; -50352 when memory is short). Returns null
// at once on an error status.
tPLLPrimitive* makePLLPrimitive(const tPLLPrimitiveParameterPCIUniversal& parameter, nQXHLOG100::tStatus2& status);
// The library's release function: destroys a PLL of the factory. Null is ignored; it acts whatever the
// status holds.
void releasePLLPrimitive(tPLLPrimitive* pll, nQXHLOG100::tStatus2& status);

}  // namespace nQXKDX3R100
