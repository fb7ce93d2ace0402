// Scheduler library: an action that a timing supervisor hands to its timing engine as the event
// callback, and tells when the engine was armed and disarmed. The notifications take no status and
// report nothing.
#pragma once

#include <qx/pok/tEventCallback.h>

#include <atomic>
#include <cstdint>

namespace nQXPOK100 {

class iSchedulerAction : public tEventCallback {
public:
    ~iSchedulerAction() override = default;

    // The engine it paces was armed (only after an arm that succeeded).
    virtual void onArmed() = 0;
    // The engine it paces was disarmed.
    virtual void onDisarmed() = 0;
};

// A working action: it counts what reaches it and keeps the last event's count and argument. Safe
// to read from any thread while the engine calls it at deferred level.
class tSchedulerAction : public iSchedulerAction {
public:
    void call(std::uint64_t* eventCount, std::int32_t argument) override;
    void onArmed() override;
    void onDisarmed() override;

    std::uint32_t events() const { return events_.load(); }
    // The value behind the address of the last call (0 when it was null), and its argument.
    std::uint64_t lastEventCount() const { return lastEventCount_.load(); }
    std::int32_t lastArgument() const { return lastArgument_.load(); }
    std::uint32_t armedCount() const { return armed_.load(); }
    std::uint32_t disarmedCount() const { return disarmed_.load(); }
    // Armed and not disarmed since.
    bool isArmed() const { return armed_.load() > disarmed_.load(); }

private:
    std::atomic<std::uint32_t> events_{0};
    std::atomic<std::uint64_t> lastEventCount_{0};
    std::atomic<std::int32_t> lastArgument_{0};
    std::atomic<std::uint32_t> armed_{0};
    std::atomic<std::uint32_t> disarmed_{0};
};

}  // namespace nQXPOK100
