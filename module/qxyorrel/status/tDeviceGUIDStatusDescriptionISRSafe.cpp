#include "qxyorrel/status/tDeviceGUIDStatusDescriptionISRSafe.h"

namespace nQXYORREL_1_0 {

// Nothing of its own to free; the bases free theirs.
tDeviceGUIDStatusDescriptionISRSafe::~tDeviceGUIDStatusDescriptionISRSafe() = default;

}  // namespace nQXYORREL_1_0
