// Routing library: the terminals reserved per device. The library reserves through it and drops a
// device's reservations when the device's routing node leaves; a test reads it.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/vux/tGUID.h>

#include <cstdint>

namespace nQXGOX210 {

class iTerminalRegistry {
public:
    // kTerminalReserved when the device holds the name already.
    virtual void reserve(const nQXVUX100::tGUID& device, const char* name, nQXHLOG100::tStatus2& status) = 0;
    virtual bool isReserved(const nQXVUX100::tGUID& device, const char* name) const = 0;
    virtual std::uint32_t reservedCount(const nQXVUX100::tGUID& device) const = 0;
    virtual void releaseDevice(const nQXVUX100::tGUID& device) = 0;

protected:
    ~iTerminalRegistry() = default;
};

// The registry the library uses.
iTerminalRegistry& terminalRegistry();

}  // namespace nQXGOX210
