// Reserves PFI lines as named terminals of the device ("PFI0" to "PFI15"; line bit i names entry
// indexMap[i] when an index map is given). A failed reservation gives back the lines it took and
// reports -200022 naming the device and the line. Keeps nothing between calls: the mask given to
// releaseLines must be the one given to reserveLines.
#pragma once

#include "source/qxkavp/kdx3/cdio/iDigReserver.h"

#include "qxquarl/status/tStatus2.h"

#include <qx/dub/memory.h>
#include <qx/vux/tGUID.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOR100 {

class tKDX3PFIDigReserver : public nQXVEXOP100::iDigReserver {
public:
    // Report lines of "qxkavr/kdx3/dio/tKDX3PFIDigReserver".
    static constexpr std::uint32_t kTerminalRefusedLine = 75;
    static constexpr std::uint32_t kIndexOutOfRangeLine = 48;

    // Copies the three; the status is not used. The index map is not owned and may be null.
    tKDX3PFIDigReserver(const nQXVUX100::tGUID& device, const std::uint32_t* indexMap, std::int32_t count,
                        nQXHLOG100::tStatus2& status);
    ~tKDX3PFIDigReserver() override = default;

    // Lines 0 to 15 in order, stopping at the first failure; bits above 15 are not looked at.
    void reserveLines(std::uint32_t lineMask, nQXHLOG100::tStatus2& status) override;
    // Every line of the mask, each on its own status merged into the caller's, whatever happened
    // before.
    void releaseLines(std::uint32_t lineMask, nQXHLOG100::tStatus2& status) override;

    const nQXVUX100::tGUID& getDevice() const { return device_; }
    const std::uint32_t* getIndexMap() const { return indexMap_; }
    // Kept for the pool builders (16); reserve and release do not read it.
    std::int32_t getCount() const { return count_; }

    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept { _memDelete(memory); }

private:
    // The terminal name of line bit i, or null (with -50150) for an index map entry above 15.
    const char* lineName(std::uint32_t bit, nQXHLOG100::tStatus2& status) const;

    nQXVUX100::tGUID device_;
    const std::uint32_t* indexMap_;
    std::int32_t count_;
};

}  // namespace nQXVEXOR100
