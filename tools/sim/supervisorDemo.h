// The demo's analog-input front-end supervisor: the front end of a virtual board is registered as
// the board's front-end pool; the supervisor, made by its class name, reserves it and walks the
// ladder up to armed and back down, printing each state and the configuration-FIFO entries its
// commit wrote. Then an analog-input task of front end, input timing controller and hardware-timed
// single-point supervisors on a bound virtual board: samples reach the ring by DMA, are waited for
// with 401 and 400 and read through the stream and the user mapping, and the ladder runs back. Then the
// analog-output task: a DAC supervisor over two DACs and an immediate transfer linked to it, one write of
// three updates through the stream with its direct-data writes in order, and the ladder back down.
// True when all went as it should.
#pragma once

namespace qxsim {

bool runSupervisorDemo();

}  // namespace qxsim
