// The analog-input FIFO of the Quenta and Malvora boards: the chip's FIFO plus the board FPGA's FIFO
// control. Each clear first checks the FPGA's clock manager (restarting it and waiting for its lock
// where needed), then pulses the FPGA FIFO's reset and resets the chip's FIFO. Arm and disarm also
// switch the FPGA's overflow interrupt, which the board's interrupt proxy hands to
// tQuentaAI_FIFOOverflowIntResolver.
//
// FPGA registers are reached only while the FPGA accessor is enabled and has its window; a simulated
// board (its flag set) skips the clock manager as well.
#pragma once

#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "source/qxkavp/kdx3/input/tKDX3InputFIFOPrimitive.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tQuentaAI_FIFOPrimitive : public tKDX3InputFIFOPrimitive {
public:
    static constexpr std::uint32_t kClockManagerTimeoutMs = 100;

    // The chip FIFO over the in-timer of the bus's analog-input block 0 (-50150 from the bus when it
    // has none), the bus's Quenta map and the flag stored. With the flag 0, the block's ADC
    // configuration (bits 5-6 cleared, bit 11 set) and the board services' configuration option bit 0
    // are programmed (-50150 when the bus has no board-services block 0). The last pointer is not used.
    tQuentaAI_FIFOPrimitive(tDrevokQuentaBus* bus, iKDX3InputTranslator* translator,
                            nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher, std::uint32_t simulated,
                            const void* unused, tStatus2& status);
    // The same over a chip bus and an FPGA map given apart.
    tQuentaAI_FIFOPrimitive(nQXKDX3100::tDrevokKDX3Bus* bus, nQXVEXORLP100::tQuenta* fpga,
                            iKDX3InputTranslator* translator, nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher,
                            std::uint32_t simulated, const void* unused, tStatus2& status);
    ~tQuentaAI_FIFOPrimitive() override;

    // -50256, 0.
    std::uint32_t readStatusBit14(tStatus2& status) override;
    std::uint32_t readStatusBit13(tStatus2& status) override;
    // The clock manager (-50152 when it does not restart, -201015 when it does not lock, within
    // 100 ms each; the clear then ends there), the FPGA FIFO pulse, then the chip's clear.
    void clear(tStatus2& status) override;
    // With a handler the FPGA's overflow interrupt on (0x10), then 0x80; then the chip's arm.
    void arm(tStatus2& status) override;
    // 4, with a handler 8, then 0x40 to the FPGA's interrupt control; then the chip's disarm.
    void disarm(tStatus2& status) override;

    nQXVEXORLP100::tQuenta* getFpga() const { return fpga_; }
    std::uint32_t isSimulated() const { return simulated_; }

protected:
    const nQXQuarl000::tReportSource& reportSource() const override;

private:
    // The clock manager locked (or nothing to do); false with the report otherwise.
    bool checkClockManager(tStatus2& status);

    nQXVEXORLP100::tQuenta* fpga_;  // not owned
    std::uint32_t simulated_;
};

}  // namespace nQXVEXOP100
