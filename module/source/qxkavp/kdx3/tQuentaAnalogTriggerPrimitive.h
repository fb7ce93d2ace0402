// The analog trigger of a Quenta board: its source multiplexer is the analog-input FPGA's
// tAITriggerConfigCtrlStat (bits 0-5), reached through the Quenta map of the family bus.
#pragma once

#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "source/qxkavp/kdx3/tFpgaAnalogTriggerPrimitive.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tQuentaAnalogTriggerPrimitive : public tFpgaAnalogTriggerPrimitive<nQXVEXORLP100::tQuenta> {
public:
    QX_CLASS_IDENTITY(tQuentaAnalogTriggerPrimitive, tFpgaAnalogTriggerPrimitive<nQXVEXORLP100::tQuenta>)
    // Channels the multiplexer reaches, and the codes of source types 2 and 3.
    static constexpr std::uint32_t kChannels = 32;
    static constexpr std::uint8_t kSourceType2Code = 16;
    static constexpr std::uint8_t kSourceType3Code = 24;

    // Takes the catalog row, the bus's Quenta map and the trigger block of KDX3 0 (-50150 from the
    // bus when it has none) and the PWMs (none owned); any of them null: -50004, state 5. Otherwise
    // the settle time-out from the row's analog-trigger record, both PWMs 0, state 1.
    tQuentaAnalogTriggerPrimitive(iReferenceVoltagePrimitive* pwmA, iReferenceVoltagePrimitive* pwmB,
                                  const nQXVEXORLP100::tDeviceCaps* caps, tDrevokQuentaBus* bus, tStatus2& status);
    // A programmed trigger is reset first (both PWMs 0).
    ~tQuentaAnalogTriggerPrimitive() override;

    void program(tStatus2& status) override;

    // The multiplexer code of a source type and channel; false for a type it does not offer or a
    // channel beyond the multiplexer.
    static bool sourceCode(std::uint32_t type, std::uint32_t channel, std::uint8_t& code);

private:
    void programSource(tStatus2& status);
};

}  // namespace nQXVEXOP100
