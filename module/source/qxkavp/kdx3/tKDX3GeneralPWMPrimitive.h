// One general PWM of the KDX3's board services: element `index` of the 16-bit register array
// tGen_PWM_i. Two of them (elements 0 and 1) set the analog trigger's thresholds.
#pragma once

#include "qxkdx3/tBrdServices.gen.h"
#include "source/qxkavp/kdx3/iReferenceVoltagePrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3GeneralPWMPrimitive final : public virtual iReferenceVoltagePrimitive {
public:
    // Stores both (the map is not owned); touches no register. Only the index's low byte selects the
    // element.
    tKDX3GeneralPWMPrimitive(nQXKDX3100::tBrdServices* map, std::uint32_t index, tStatus2& status);
    ~tKDX3GeneralPWMPrimitive() override;

    // Stores the value's low 16 bits in the element's shadow when they differ (marking it), flushes the
    // element without force, then the block (a read of its flush register): a changed value is one
    // 16-bit write, an unchanged one only the block flush. An element the array does not have is
    // -50003 at the board-services map's mark check, and nothing is touched; a null map is -50004.
    void setValue(std::uint32_t value, tStatus2& status) override;

private:
    nQXKDX3100::tBrdServices* map_;  // not owned
    std::uint32_t index_;
};

}  // namespace nQXVEXOP100
