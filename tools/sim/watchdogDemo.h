// The demo's watchdog: on a virtual board, port lines 0-2 and PFI line 0 are static outputs guarded by
// the watchdog (line 0 and PFI 0 driven high at expiry, line 1 driven low, line 2 tristated). The
// watchdog is kicked within its timeout for a while, then left alone: it expires on the hand clock,
// the interrupt reaches its handler, the guarded pins go to their safe states, a static write to a
// guarded line through the port is refused and the timer cannot start; clearing the expiration gives
// the lines back. True when every step showed what it should.
#pragma once

namespace qxsim {

bool runWatchdogDemo();

}  // namespace qxsim
