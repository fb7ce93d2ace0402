#include "source/qxkavr/kdx3/dio/pfiLineNames.h"

namespace nQXVEXOR100 {

// Constant data: nothing runs at load or unload.
const char* const pfiLineNames[kPFILineCount] = {"PFI0",  "PFI1",  "PFI2",  "PFI3", "PFI4",  "PFI5",
                                                 "PFI6",  "PFI7",  "PFI8",  "PFI9", "PFI10", "PFI11",
                                                 "PFI12", "PFI13", "PFI14", "PFI15"};

}  // namespace nQXVEXOR100
