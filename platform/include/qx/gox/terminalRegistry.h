// Routing library: the one registry of reserved terminals, by device identity and terminal name. Two
// kinds of holder take terminals from it: route registration (nQXGOX210::reserveTerminal), whose
// terminals leave with the device's routing node, and the digital line reservers
// (nQXGOX100::reserveTerminal/releaseTerminal), whose lines stay held until they are released. A
// terminal held by either is refused to both. A test reads it.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/vux/tGUID.h>

#include <cstddef>
#include <cstdint>

namespace nQXGOX210 {

enum class tTerminalHolder : std::uint8_t {
    kRouteRegistration,  // released with the device's routing node
    kLineReserver,       // released one by one by its holder
};

class iTerminalRegistry {
public:
    enum class tResult : std::uint8_t { kDone, kHeld, kNotHeld, kNoMemory };

    // kHeld when the device's terminal is held already (by either holder); kNoMemory when the entry
    // could not be had (platform allocator).
    virtual tResult reserve(const nQXVUX100::tGUID& device, const char* name, tTerminalHolder holder) = 0;
    // kNotHeld unless this holder holds the terminal.
    virtual tResult release(const nQXVUX100::tGUID& device, const char* name, tTerminalHolder holder) = 0;
    virtual bool isReserved(const nQXVUX100::tGUID& device, const char* name) const = 0;
    virtual std::uint32_t reservedCount(const nQXVUX100::tGUID& device) const = 0;
    // Drops every terminal the holder keeps for the device.
    virtual void releaseDevice(const nQXVUX100::tGUID& device, tTerminalHolder holder) = 0;
    // Over all devices and holders.
    virtual std::size_t totalReserved() const = 0;
    virtual void clear() = 0;

protected:
    ~iTerminalRegistry() = default;
};

// The registry the library and the line reservers use.
iTerminalRegistry& terminalRegistry();

}  // namespace nQXGOX210
