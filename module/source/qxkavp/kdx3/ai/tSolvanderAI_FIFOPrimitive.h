// The analog-input FIFO of the Solvander boards, whose samples arrive through the board FPGA's stream
// circuit: emptiness and single samples come from that circuit, arm and disarm switch the FPGA's
// acquisition and overflow interrupt; clear, the data format, commit, uncommit and the handler slots
// keep the base's do-nothing steps (the overflow arrives in the pushed status and goes to
// tSolvanderAI_FIFOOverflowIntResolver).
#pragma once

#include "qxkavrlp/vexory/tSolvanderFpgaRegMap.gen.h"
#include "qxkdx3/iKDX3BusAccessor.h"
#include "qxkdx3/tStreamCircuitRegMap.gen.h"
#include "source/qxkavp/kdx3/input/tBaseInputFIFOPrimitive.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderBus.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tSolvanderAI_FIFOPrimitive : public tBaseInputFIFOPrimitive {
public:
    // The bus's FPGA map, stream-circuit accessor and map, none owned (null where the bus has no FPGA
    // part); nothing fails.
    tSolvanderAI_FIFOPrimitive(tDrevokSolvanderBus* bus, tStatus2& status);
    // The same with the three given apart.
    tSolvanderAI_FIFOPrimitive(nQXVEXORLP100::tSolvanderFpgaRegMap* fpga,
                               nQXKDX3100::iKDX3BusAccessor* streamAccessor,
                               nQXKDX3100::tStreamCircuitRegMap* streamCircuit, tStatus2& status);
    ~tSolvanderAI_FIFOPrimitive() override;

    // Bit 18 of the stream circuit's control/status word; 1, reading nothing, under an error.
    std::uint32_t isEmpty(tStatus2& status) override;
    // -50256, 0.
    std::uint32_t readStatusBit14(tStatus2& status) override;
    std::uint32_t readStatusBit13(tStatus2& status) override;
    std::uint32_t readStatusBit1(tStatus2& status) override;
    // One read at offset 0 of the stream circuit's window.
    std::uint16_t readData16(tStatus2& status) override;
    std::uint32_t readData32(tStatus2& status) override;
    void unsupported9(tStatus2& status) override;
    // Interrupt register bit 9, then acquisition enable bit 0; each flushed.
    void arm(tStatus2& status) override;
    // Interrupt register bit 8, then bit 10; each flushed.
    void disarm(tStatus2& status) override;

private:
    // The FPGA's acquisition registers, or null with -50004.
    nQXVEXORLP100::tSolvanderKmioRegMap* kmioOrReport(tStatus2& status) const;
    nQXKDX3100::iKDX3BusAccessor* streamOrReport(tStatus2& status) const;

    nQXVEXORLP100::tSolvanderFpgaRegMap* fpga_;
    nQXKDX3100::iKDX3BusAccessor* streamAccessor_;
    nQXKDX3100::tStreamCircuitRegMap* streamCircuit_;
};

}  // namespace nQXVEXOP100
