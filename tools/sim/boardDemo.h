// The demo's board: one virtual board bound by its bus through the device tree, one counter
// interrupt raised and dispatched, the bus torn down. True when all went as it should.
#pragma once

namespace qxsim {

bool runBoardDemo();

} // namespace qxsim
