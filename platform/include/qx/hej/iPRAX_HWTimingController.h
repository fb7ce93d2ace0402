// Common digital primitive library: the interface of the hardware-timed serial engine on the link
// to a PRAX accessory.
// Slots: 0 arm, 1 disarm, 2 setMode, 3 start, 4 readData, 5 writeData, 6 isBusy, 7-8 destructors.
// Every operation does nothing when the status already holds an error.
// The module that implements the primitives defines the destructor; the deleting destructor hands
// the memory back to the platform allocator, where the module builds every object.
#pragma once

#include <qx/dub/memory.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXHEJ100 {

class iPRAX_HWTimingController {
public:
    virtual void arm(nQXHLOG100::tStatus2& status) = 0;
    virtual void disarm(nQXHLOG100::tStatus2& status) = 0;
    virtual void setMode(std::uint32_t mode, nQXHLOG100::tStatus2& status) = 0;
    // Starts one transfer; only while armed.
    virtual void start(nQXHLOG100::tStatus2& status) = 0;
    // The byte the last transfer brought in.
    virtual std::uint8_t readData(nQXHLOG100::tStatus2& status) = 0;
    // The byte the next transfer sends.
    virtual void writeData(std::uint8_t value, nQXHLOG100::tStatus2& status) = 0;
    // True while a started transfer is still running.
    virtual bool isBusy(nQXHLOG100::tStatus2& status) = 0;

    virtual ~iPRAX_HWTimingController();

    static void operator delete(void* memory) noexcept { _memDelete(memory); }
};

}  // namespace nQXHEJ100
