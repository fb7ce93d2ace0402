// One DAC channel as the analog-output DAC supervisor drives it: its settings, the life cycle, a
// value written at once and the block-wide reference-ground bit.
//
// Slots 0 and 1 are the class-identity casts, 2 and 3 the destructors, then the operations 4 to 13
// in the order declared. Every operation that takes a status does nothing when it already holds an
// error.
#pragma once

#include "qxtexhun/classIdentity.h"
#include "source/qxkavr/settings/tAO_DACConfig.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iAO_DACPrimitive {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    QX_CLASS_IDENTITY(iAO_DACPrimitive)

    virtual ~iAO_DACPrimitive() = default;

    // 4: copies the settings (every value is accepted here; commit finds the bad ones).
    virtual void setSettings(const nQXVEXOR100::tAO_DACConfig& settings, tStatus2& status) = 0;
    // 5 to 10: supervisor actions 1, 4100, 2, 3, 4101 and 4.
    virtual void commit(tStatus2& status) = 0;
    virtual void arm(tStatus2& status) = 0;
    virtual void start(tStatus2& status) = 0;
    virtual void stop(tStatus2& status) = 0;
    virtual void disarm(tStatus2& status) = 0;
    virtual void uncommit(tStatus2& status) = 0;
    // 11: the supervisor calls it on every DAC it releases; a DAC with nothing pending does nothing.
    virtual void cancel(tStatus2& status) = 0;
    // 12: the code goes to the DAC at once; 1 when written, 0 on an error status or a null code.
    virtual std::uint32_t writeValue(const std::int16_t* code, tStatus2& status) = 0;
    // 13: the block's reference-ground bit (flag & 1); one bit for every DAC of the block.
    virtual void setRefGround(std::uint32_t flag, tStatus2& status) = 0;

protected:
    iAO_DACPrimitive() = default;
    iAO_DACPrimitive(const iAO_DACPrimitive&) = default;
    iAO_DACPrimitive& operator=(const iAO_DACPrimitive&) = default;
};

}  // namespace nQXVEXOP100
