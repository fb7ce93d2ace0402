// Value types of the trigger map's typed accessors.
#pragma once

#include <cstdint>

namespace nQXKDX3100::nTriggers {

// Direction of a PFI line: driven by the chip, or released as an input.
enum class tTrig_PFI_i_Pin_Dir_t : std::uint32_t {
    kTrig_PFI_i_Pin_Dir_Input = 0,
    kTrig_PFI_i_Pin_Dir_Output = 1,
};

}  // namespace nQXKDX3100::nTriggers
