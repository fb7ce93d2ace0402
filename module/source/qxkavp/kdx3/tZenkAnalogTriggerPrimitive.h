// The analog trigger of a Zenk board: its source multiplexer is in the trigger block itself, bits 8-9
// of tAnalogTrigControlRegister (source code 3 parks it), set through the source translator; the
// source channel is not used.
#pragma once

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "source/qxkavp/kdx3/tBaseAnalogTriggerPrimitive.h"
#include "source/qxkavrlp/tAnalogTriggerCaps.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tZenkAnalogTriggerPrimitive : public tBaseAnalogTriggerPrimitive {
public:
    QX_CLASS_IDENTITY(tZenkAnalogTriggerPrimitive, tBaseAnalogTriggerPrimitive)
    // The source code of a reset trigger.
    static constexpr std::uint32_t kParkedSource = 3;

    // Takes the trigger block of KDX3 0 (-50150 from the bus when it has none: the trigger is then
    // unavailable) and the PWMs (none owned); a null record, bus or PWM: -50004. Otherwise the settle
    // time-out from the record, the source parked (code 3), both PWMs 0, state 1.
    tZenkAnalogTriggerPrimitive(iReferenceVoltagePrimitive* pwmA, iReferenceVoltagePrimitive* pwmB,
                                const nQXVEXORLP100::tAnalogTriggerCaps* caps, nQXKDX3100::tDrevokKDX3Bus* bus,
                                tStatus2& status);
    // A programmed trigger is reset first (source parked, both PWMs 0).
    ~tZenkAnalogTriggerPrimitive() override;

    void program(tStatus2& status) override;
    // Parks the source, then both PWMs 0 and state 1.
    void reset(tStatus2& status) override;
    // Resets a programmed trigger whatever the status holds.
    void unprogram(tStatus2& status) override;
    // Only with a trigger block.
    bool isAvailable() override;

private:
    void programSource(tStatus2& status);
    void parkSource(tStatus2& status);
};

}  // namespace nQXVEXOP100
