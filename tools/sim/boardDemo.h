// The demo's boards: one virtual board bound by its bus alone; then each family's board device on
// its virtual board, loaded as its driver loads it (identity, bridge sizes, PLL variant, members, a
// DAC word, temperature, the analog trigger programmed, the scratch tests), attached with one
// counter interrupt dispatched, detached and torn down. True when all went as it should.
#pragma once

namespace qxsim {

bool runBoardDemo();

}  // namespace qxsim
