// The demo's analog-input front-end supervisor: the front end of a virtual board is registered as
// the board's front-end pool; the supervisor, made by its class name, reserves it and walks the
// ladder up to armed and back down, printing each state and the configuration-FIFO entries its
// commit wrote; then the analog-output task: a DAC supervisor over two DACs and an immediate transfer
// linked to it, one write of three updates through the stream with its direct-data writes in order,
// and the ladder back down. True when all went as it should.
#pragma once

namespace qxsim {

bool runSupervisorDemo();

}  // namespace qxsim
