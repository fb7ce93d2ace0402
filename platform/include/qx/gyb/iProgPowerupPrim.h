// Static digital library: the programmable power-up states of a device's digital lines, kept in the
// device's storage. Slots: 0-1 destructors, 2 writePowerupStates, 3 readPowerupStates.
#pragma once

#include <qx/dub/memory.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXGYB000 {

inline constexpr char kProgPowerupPrimName[] = "ProgPowerupPrim";

// One power-up state: present (nonzero: the state is to be written), the lines that take a power-up
// value, and their values.
struct tProgPowerupState {
    std::uint32_t present;
    std::uint32_t enableMask;
    std::uint32_t value;
};

class iProgPowerupPrim {
public:
    virtual ~iProgPowerupPrim() = default;

    // Stores states[0 .. count).
    virtual void writePowerupStates(const tProgPowerupState* states, std::uint32_t count,
                                    nQXHLOG100::tStatus2& status) = 0;
    // Reads the stored states into the primitive's own records; *count receives their number.
    virtual const tProgPowerupState* readPowerupStates(std::uint32_t* count, nQXHLOG100::tStatus2& status) = 0;

    static void operator delete(void* memory) noexcept { _memDelete(memory); }
};

}  // namespace nQXGYB000
