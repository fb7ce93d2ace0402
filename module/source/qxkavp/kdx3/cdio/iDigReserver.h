// Reserves and releases digital lines of a connector for one user (bit i = line i).
// Slots: 0-1 destructors, 2 reserveLines, 3 releaseLines.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iDigReserver {
public:
    virtual ~iDigReserver() = default;

    virtual void reserveLines(std::uint32_t lineMask, nQXHLOG100::tStatus2& status) = 0;
    virtual void releaseLines(std::uint32_t lineMask, nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
