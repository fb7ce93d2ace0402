#include "qxadub/quarks/timer.h"

#include <qx/wep/wepTime.h>

namespace nQXVEXOR100::nQXADUB000 {

std::uint64_t getTimerCount() { return nQXWEP110_getTimerCount(); }

}  // namespace nQXVEXOR100::nQXADUB000
