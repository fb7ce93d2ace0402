// The demo's analog-input front end: a Zenk front end made by name on a virtual board's bus commits a
// four-channel list with a differential pair; what the analog-input block's configuration FIFO got is
// decoded, and the settling wait shown. True when all went as it should.
#pragma once

namespace qxsim {

bool runFrontEndDemo();

}  // namespace qxsim
