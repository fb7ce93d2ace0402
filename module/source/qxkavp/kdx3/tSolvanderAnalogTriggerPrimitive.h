// The analog trigger of a Solvander board: its source multiplexer is tAiTriggerConfigCtrl (bits 0-3) of
// the board FPGA's acquisition block (the composite map of the family bus), which is busy (status bit
// 8) while it switches: program waits for it after the settle wait.
#pragma once

#include "qxkavrlp/vexory/tSolvanderKmioRegMap.gen.h"
#include "source/qxkavp/kdx3/tFpgaAnalogTriggerPrimitive.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderBus.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tSolvanderAnalogTriggerPrimitive : public tFpgaAnalogTriggerPrimitive<nQXVEXORLP100::tSolvanderKmioRegMap> {
public:
    QX_CLASS_IDENTITY(tSolvanderAnalogTriggerPrimitive,
                      tFpgaAnalogTriggerPrimitive<nQXVEXORLP100::tSolvanderKmioRegMap>)
    // Channels the multiplexer reaches; the code of source type 2.
    static constexpr std::uint32_t kChannels = 16;
    static constexpr std::uint8_t kSourceType2Code = 8;

    // Takes the catalog row, the acquisition block of the bus's FPGA map (none while the FPGA is
    // absent), the trigger block of KDX3 0 (-50150 from the bus when it has none) and the PWMs (none
    // owned); any of them null: -50004, state 5. Otherwise the settle time-out from the row's
    // analog-trigger record, both PWMs 0, state 1.
    tSolvanderAnalogTriggerPrimitive(iReferenceVoltagePrimitive* pwmA, iReferenceVoltagePrimitive* pwmB,
                                     const nQXVEXORLP100::tDeviceCaps* caps, tDrevokSolvanderBus* bus,
                                     tStatus2& status);
    // A programmed trigger is reset first (both PWMs 0).
    ~tSolvanderAnalogTriggerPrimitive() override;

    // As the base, with the busy wait after the settle wait: up to 1 s, yielding between reads; still
    // busy at the last read: -50152 from the chip library's polling wait.
    void program(tStatus2& status) override;

    // The multiplexer code of a source type and channel; false for a type it does not offer or a
    // channel beyond the multiplexer.
    static bool sourceCode(std::uint32_t type, std::uint32_t channel, std::uint8_t& code);

private:
    void programSource(tStatus2& status);
    void waitWhileBusy(tStatus2& status);
};

}  // namespace nQXVEXOP100
