// The programmable power-up states of a board's digital lines, kept in the board's calibration
// storage (tEEPROM) as table items: table 0 holds the complemented enable masks, table 2 the values;
// item 0 is a 32-bit word for state 0 (the mask cut to the port width), item i one byte for state i.
// Because the masks are stored complemented, an erased store reads back as states with no line
// enabled. No storage stays open between calls; the records change only in readPowerupStates.
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <qx/dub/memory.h>
#include <qx/gyb/iProgPowerupPrim.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXORLP100 {
struct tDeviceCaps;
}
namespace nQXVEXOP100 {
class tEEPROM;
}

namespace nQXVEXOR100 {

class tZenkProgPowerupPrimitive : public nQXGYB000::iProgPowerupPrim {
public:
    static constexpr std::uint32_t kMaxStates = 3;
    static constexpr std::uint32_t kMaskTable = 0;
    static constexpr std::uint32_t kValueTable = 2;

    // Report lines of "qxkavr/kdx3/dio/tZenkProgPowerupPrimitive".
    static constexpr std::uint32_t kWriteWithoutStorageLine = 58;
    static constexpr std::uint32_t kTooManyStatesLine = 63;
    static constexpr std::uint32_t kReadWithoutStorageLine = 150;

    // Stores the three (a count above 3 is taken as 3, below 0 as 0); the records start zeroed.
    tZenkProgPowerupPrimitive(nQXVEXOP100::tEEPROM* eeprom, const nQXVEXORLP100::tDeviceCaps* caps,
                              std::int32_t count);
    ~tZenkProgPowerupPrimitive() override = default;

    // Writes the present states of states[0 .. count) and commits. No storage: -50004; a count above
    // the primitive's, or states missing for a nonzero count: -50150 before anything is written.
    void writePowerupStates(const nQXGYB000::tProgPowerupState* states, std::uint32_t count,
                            nQXHLOG100::tStatus2& status) override;
    // Reads every state into the records and returns them (valid while the primitive lives); null
    // without storage or on an incoming error.
    const nQXGYB000::tProgPowerupState* readPowerupStates(std::uint32_t* count,
                                                          nQXHLOG100::tStatus2& status) override;

    std::uint32_t getCount() const { return count_; }
    // The records as the last read left them (zero before the first).
    const nQXGYB000::tProgPowerupState* getStates() const { return states_; }
    // The mask of the bits a 32-bit item keeps: 32 lines all, 16 lines the low 16, others the low 8.
    std::uint32_t portWidthMask() const;

    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept { _memDelete(memory); }

private:
    tZenkProgPowerupPrimitive(const tZenkProgPowerupPrimitive&) = delete;
    tZenkProgPowerupPrimitive& operator=(const tZenkProgPowerupPrimitive&) = delete;

    void writeItem(std::uint32_t table, std::uint32_t index, std::uint32_t word, nQXHLOG100::tStatus2& status);
    std::uint32_t readItem(std::uint32_t table, std::uint32_t index, nQXHLOG100::tStatus2& status);
    void close(nQXHLOG100::tStatus2& status);

    nQXGYB000::tProgPowerupState states_[kMaxStates];
    std::uint32_t count_;
    nQXVEXOP100::tEEPROM* eeprom_;
    const nQXVEXORLP100::tDeviceCaps* caps_;
};

}  // namespace nQXVEXOR100
