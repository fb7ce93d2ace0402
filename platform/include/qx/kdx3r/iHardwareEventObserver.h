// Chip resource library: the observer a waiting primitive registers with a hardware-event notifier.
// The notifier calls it at deferred level (from an interrupt resolver) or in the context of the event's
// source (a PLL change): the notifications must not block, take a spin lock or allocate.
#pragma once

#include <cstdint>

namespace nQXKDX3R100 {

class iHardwareEventObserver {
public:
    virtual ~iHardwareEventObserver() = default;
    // Slot 2: a hardware error (a FIFO overflow, an overrun, a PLL change) with its status code.
    virtual void notifyError(std::int32_t code) = 0;
    // Slot 3: a second kind of coded event, raised by notifiers of derived controllers.
    virtual void notifyStatus(std::int32_t code) = 0;
    // Slot 4: the buffer or scan counter reached its terminal count.
    virtual void notifyTerminalCount() {}
    // Slots 5 to 8: events of the library that no notifier of this system raises.
    virtual void notifyEvent5() {}
    virtual void notifyEvent6() {}
    virtual void notifyEvent7() {}
    virtual void notifyEvent8() {}
};

}  // namespace nQXKDX3R100
