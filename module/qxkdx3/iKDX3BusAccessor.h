// The only path from register maps and the code above them to one window of hardware registers.
#pragma once

#include "qxkdx3/iAccessorAtomicOperation.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class iKDX3BusAccessor {
public:
    iKDX3BusAccessor() = default;
    virtual ~iKDX3BusAccessor() = default;
    iKDX3BusAccessor(const iKDX3BusAccessor&) = delete;
    iKDX3BusAccessor& operator=(const iKDX3BusAccessor&) = delete;

    // Accesses at byte offsets from the window's base. They neither look at the status nor report:
    // the register maps test the status before they call.
    virtual std::uint8_t read8(std::uint32_t offset, nQXHLOG100::tStatus2* status) = 0;
    virtual std::uint16_t read16(std::uint32_t offset, nQXHLOG100::tStatus2* status) = 0;
    virtual std::uint32_t read32(std::uint32_t offset, nQXHLOG100::tStatus2* status) = 0;
    virtual std::uint64_t read64(std::uint32_t offset, nQXHLOG100::tStatus2* status) = 0;
    virtual void write8(std::uint32_t offset, std::uint8_t value, nQXHLOG100::tStatus2* status) = 0;
    virtual void write16(std::uint32_t offset, std::uint16_t value, nQXHLOG100::tStatus2* status) = 0;
    virtual void write32(std::uint32_t offset, std::uint32_t value, nQXHLOG100::tStatus2* status) = 0;
    virtual void write64(std::uint32_t offset, std::uint64_t value, nQXHLOG100::tStatus2* status) = 0;

    // Runs the operation under the spin lock, unless the status (when given) already holds an error.
    virtual void runAtomicOperation(iAccessorAtomicOperation& operation, nQXHLOG100::tStatus2* status) = 0;
    // False, taking nothing, when the status holds an error; else takes the spin lock.
    virtual bool lock(nQXHLOG100::tStatus2& status) = 0;
    // Releases only when the status holds no error: holders release with a fresh local status.
    virtual void unlock(nQXHLOG100::tStatus2& status) = 0;
    // Reads the block's flush register so that posted writes reach the chip; callers ignore the value.
    virtual std::uint32_t flush() = 0;
};

}  // namespace nQXKDX3100
