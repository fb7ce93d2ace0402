// The host's side of the data FIFO that an output timing engine drains: samples written into it, its
// state, clearing it, and its FIFO-error interrupt relayed to one error handler. Streams and the output
// FIFO transfer write through it; the hardware-event notifier and the output single-point controllers
// attach error handlers; the paired output timing controller drives the rest.
//
// Slots in declaration order (the destructors are 0 and 1). Every operation that takes a status
// returns at once when the status already holds an error (the state tests then answer false).
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iOutputFIFOPrimitive {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // Receives the FIFO-error interrupt at deferred level, under the block accessor's spin lock.
    class iOutputErrorHandler {
    public:
        virtual ~iOutputErrorHandler() = default;
        // Slot 2: the argument is always 0; nothing reads the result.
        virtual std::uint32_t handlePrimary(std::uint32_t argument) = 0;
        // Slot 3
        virtual void handleSecondary() = 0;
    };

    // A handler kind with destructors only: nothing in the system implements or calls it.
    class iOutputFIFOHandler {
    public:
        virtual ~iOutputFIFOHandler() = default;
    };

    virtual ~iOutputFIFOPrimitive() = default;

    // 2: writes whole samples in order and answers the bytes written; stops at the first error. A
    // trailing part of a sample is not read.
    virtual std::uint32_t write(const void* data, std::uint32_t byteCount, tStatus2& status) = 0;
    // 3 to 5: the FIFO's state.
    virtual bool isFIFOState1(tStatus2& status) = 0;
    virtual bool isFIFOFull(tStatus2& status) = 0;
    virtual bool isFIFOState2(tStatus2& status) = 0;
    // 6, 7: engine status bits that concern the FIFO (bit 26 set: the error was not an underflow).
    virtual bool readStatusBit17(tStatus2& status) = 0;
    virtual bool readStatusBit26(tStatus2& status) = 0;
    // 8: empties the FIFO; 9: the same, unless it was cleared since the cleared mark was last dropped.
    virtual void clear(tStatus2& status) = 0;
    virtual void clearIfNeeded(tStatus2& status) = 0;
    // 10 to 16: not supported by any FIFO (-50256).
    virtual void unsupported10(tStatus2& status) = 0;
    virtual void unsupported11(tStatus2& status) = 0;
    virtual void unsupported12(tStatus2& status) = 0;
    virtual void unsupported13(tStatus2& status) = 0;
    virtual void unsupported14(tStatus2& status) = 0;
    virtual void unsupported15(tStatus2& status) = 0;
    virtual void unsupported16(tStatus2& status) = 0;
    // 17, 18: the one FIFO-error handler.
    virtual void setErrorHandler(iOutputErrorHandler* handler, tStatus2& status) = 0;
    virtual void clearErrorHandler(tStatus2& status) = 0;
    // 19: does nothing and answers 0.
    virtual std::uint32_t reserved19(tStatus2& status) = 0;
    // 20 to 22: the FIFO-error interrupt source.
    virtual void acknowledgeErrorInterrupt(tStatus2& status) = 0;
    // The source's call counts back to 0, then the source enabled.
    virtual void enableErrorInterrupt(tStatus2& status) = 0;
    virtual void disableErrorInterrupt(tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
