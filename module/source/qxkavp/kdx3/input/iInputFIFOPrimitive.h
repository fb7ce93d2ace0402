// The data FIFO behind one input timing engine: whether it holds data, one sample read for a
// software-timed read, clearing, the data format programmed at commit and its overflow interrupt,
// relayed to one overflow handler. The input timing controller drives its life cycle.
//
// Slots in declaration order (the destructors are 0 and 1). Every operation that takes a status
// returns at once (with 0) when the status already holds an error.
#pragma once

#include "source/qxkavp/kdx3/input/iGenericErrorHandler.h"
#include "source/qxkavr/settings/tInputTimingControllerNestedConfig.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iInputFIFOPrimitive {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tDataFormat = nQXVEXOR100::tInputTimingControllerNestedConfig;

    // Receives the FIFO's overflow at deferred level, under the block accessor's spin lock.
    class iInputOverflowHandler {
    public:
        virtual ~iInputOverflowHandler() = default;
        // Slot 2: the argument is always 0; the result goes back to the FIFO's resolver.
        virtual std::uint32_t handlePrimary(std::uint32_t argument) = 0;
        // Slot 3
        virtual void handleSecondary() = 0;
    };

    virtual ~iInputFIFOPrimitive() = default;

    // 2: non-zero while the FIFO holds no sample.
    virtual std::uint32_t isEmpty(tStatus2& status) = 0;
    // 3 to 5: engine status bits that concern the FIFO.
    virtual std::uint32_t readStatusBit14(tStatus2& status) = 0;
    virtual std::uint32_t readStatusBit13(tStatus2& status) = 0;
    virtual std::uint32_t readStatusBit1(tStatus2& status) = 0;
    // 6: empties the FIFO.
    virtual void clear(tStatus2& status) = 0;
    // 7, 8: one sample.
    virtual std::uint16_t readData16(tStatus2& status) = 0;
    virtual std::uint32_t readData32(tStatus2& status) = 0;
    // 9: not supported by any FIFO (-50256).
    virtual void unsupported9(tStatus2& status) = 0;
    // 10: the data-format record the FIFO reads at commit; it stays the caller's.
    virtual void setDataFormat(const tDataFormat* format, tStatus2& status) = 0;
    // 11 to 14: the life cycle, called from the input timing controller's own.
    virtual void commit(tStatus2& status) = 0;
    virtual void arm(tStatus2& status) = 0;
    virtual void disarm(tStatus2& status) = 0;
    virtual void uncommit(tStatus2& status) = 0;
    // 15, 16: the one overflow handler.
    virtual void setOverflowHandler(iInputOverflowHandler* handler, tStatus2& status) = 0;
    virtual void clearOverflowHandler(tStatus2& status) = 0;
    // 17, 18: a generic error handler; no FIFO of this system uses it.
    virtual void setGenericErrorHandler(iGenericErrorHandler* handler, tStatus2& status) = 0;
    virtual void clearGenericErrorHandler(tStatus2& status) = 0;
    // 19: not supported (-50256); the chip's FIFO and those derived from it have it, the Solvander
    // FIFO does not, so it is not part of this interface.
};

}  // namespace nQXVEXOP100
