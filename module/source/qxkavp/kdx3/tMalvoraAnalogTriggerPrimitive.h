// The analog trigger of a Malvora board: its source multiplexer is the analog-input FPGA's
// tAITriggerConfigCtrlStat, reached through the Malvora map of the family bus: a group of eight
// sources (bits 3-5) and the source within it (bits 0-2), written in that order.
#pragma once

#include "qxkavrlp/vexory/tMalvora.gen.h"
#include "source/qxkavp/kdx3/tFpgaAnalogTriggerPrimitive.h"
#include "source/qxkavp/kdx3/tDrevokMalvoraBus.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tMalvoraAnalogTriggerPrimitive : public tFpgaAnalogTriggerPrimitive<nQXVEXORLP100::tMalvora> {
public:
    QX_CLASS_IDENTITY(tMalvoraAnalogTriggerPrimitive, tFpgaAnalogTriggerPrimitive<nQXVEXORLP100::tMalvora>)
    // Channels the multiplexer reaches; the group of source type 2.
    static constexpr std::uint32_t kChannels = 32;
    static constexpr std::uint8_t kSourceType2Group = 2;

    // Takes the catalog row, the bus's Malvora map and the trigger block of KDX3 0 (-50150 from the
    // bus when it has none) and the PWMs (none owned); any of them null: -50004, state 5. Otherwise
    // the settle time-out from the row's analog-trigger record, both PWMs 0, state 1.
    tMalvoraAnalogTriggerPrimitive(iReferenceVoltagePrimitive* pwmA, iReferenceVoltagePrimitive* pwmB,
                                   const nQXVEXORLP100::tDeviceCaps* caps, tDrevokMalvoraBus* bus, tStatus2& status);
    // A programmed trigger is reset first (both PWMs 0).
    ~tMalvoraAnalogTriggerPrimitive() override;

    void program(tStatus2& status) override;

    // The multiplexer's group and index of a source type and channel; false for a type it does not
    // offer (3 among them) or a channel beyond the multiplexer.
    static bool sourceCode(std::uint32_t type, std::uint32_t channel, std::uint8_t& group, std::uint8_t& index);

private:
    void programSource(tStatus2& status);
};

}  // namespace nQXVEXOP100
