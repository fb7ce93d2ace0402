// An output timing controller: the settings, the life cycle (commit, arm, start, stop, disarm,
// uncommit), software updates, the update interval while running, the count of generated updates, the
// engine's events (buffer-count terminal count, update, FIFO error) for handlers and a callback, and
// the terminals. Slots 4 to 37 in declaration order, after the two casts and the destructors.
//
// Every operation that takes a status returns at once when it already holds an error.
#pragma once

#include "qxtexhun/classIdentity.h"
#include "source/qxkavp/kdx3/input/iGenericErrorHandler.h"
#include "source/qxkavp/kdx3/output/iOutputBC_TCHandler.h"
#include "source/qxkavp/kdx3/output/iOutputUpdateHandler.h"
#include "source/qxkavp/kdx3/output/tOutputEventCallback.h"
#include "source/qxkavp/kdx3/output/tOutputTimingControllerTerminals.h"
#include "source/qxkavr/settings/tOutputTimingControllerConfig.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iOutputFIFOPrimitive;

class iOutputTimingControllerPrimitive {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // Slots 0, 1
    QX_CLASS_IDENTITY(iOutputTimingControllerPrimitive)

    // 2, 3
    virtual ~iOutputTimingControllerPrimitive() = default;

    // 4: copies the settings; a channel order that failed to allocate reports -50352.
    virtual void setSettings(const nQXVEXOR100::tOutputTimingControllerConfig& settings, tStatus2& status) = 0;
    // 5 to 10: supervisor actions 1, 4100, 2, 3, 4101 and 4. A failing commit undoes itself with
    // uncommit; the caller sees the first error.
    virtual void commit(tStatus2& status) = 0;
    virtual void arm(tStatus2& status) = 0;
    virtual void start(tStatus2& status) = 0;
    virtual void stop(tStatus2& status) = 0;
    virtual void disarm(tStatus2& status) = 0;
    virtual void uncommit(tStatus2& status) = 0;
    // 11: Mode_2 bit 17 = flag & 1.
    virtual void setTriggerSelect0ModeBit(std::uint32_t flag, tStatus2& status) = 0;
    // 12: one update now, once the engine is idle.
    virtual void softwareUpdate(tStatus2& status) = 0;
    // 13: Status_1 bit 25 read afresh; true, with nothing read, on an error status.
    virtual bool readStatusBit25(tStatus2& status) = 0;
    // 14: the update interval in timebase ticks, taking effect while the engine runs.
    virtual void setUpdateInterval(std::uint32_t interval, tStatus2& status) = 0;
    // 15: the updates generated since arm (recomputed while the engine runs; the count of the stop
    // afterwards). The address stays valid for the controller's life.
    virtual const std::uint64_t* getUpdateCount(tStatus2& status) = 0;
    // 16: Status_1 bit 21 read afresh; false on an error status.
    virtual bool readStatusBit21(tStatus2& status) = 0;
    // 17 to 19: the update interrupt (source 12).
    virtual void acknowledgeUpdateInterrupt(tStatus2& status) = 0;
    virtual void enableUpdateInterrupt(tStatus2& status) = 0;
    virtual void disableUpdateInterrupt(tStatus2& status) = 0;
    // 20, 21: the output-control count with the block's interrupt group held off, and back.
    virtual void programOutputControl(std::uint32_t value, tStatus2& status) = 0;
    virtual void restoreOutputControl(tStatus2& status) = 0;
    // 22, 23: not supported: -50256, all ones.
    virtual std::uint32_t unsupported22(tStatus2& status) = 0;
    virtual std::uint32_t unsupported23(tStatus2& status) = 0;
    // 24, 25: whether the settings want buffer-count events and FIFO-error events.
    virtual bool wantsBufferCountEvents() = 0;
    virtual bool wantsFIFOErrorEvents() = 0;
    // 26, 27: the buffer-count terminal-count handler.
    virtual void setBC_TCHandler(iOutputBC_TCHandler* handler, tStatus2& status) = 0;
    virtual void clearBC_TCHandler(tStatus2& status) = 0;
    // 28: Status_1 bit 23 read afresh; false on an error status.
    virtual bool readStatusBit23(tStatus2& status) = 0;
    // 29: 1 once the buffer counter reached its terminal count since the count was last taken.
    virtual std::uint32_t hasBufferCountTerminated() = 0;
    // 30, 31: the generic error handler. Null, or one already set, reports -50150 and keeps the first.
    virtual void setGenericErrorHandler(iGenericErrorHandler* handler, tStatus2& status) = 0;
    virtual void clearGenericErrorHandler(tStatus2& status) = 0;
    // 32, 33: the update handler.
    virtual void setUpdateHandler(iOutputUpdateHandler* handler, tStatus2& status) = 0;
    virtual void clearUpdateHandler(tStatus2& status) = 0;
    // 34: the event callback (null removes it).
    virtual void setEventCallback(tOutputEventCallback* callback, tStatus2& status) = 0;
    // 35: the output FIFO the controller drives.
    virtual iOutputFIFOPrimitive* getOutputFIFO() = 0;
    // 36: the block's code for Status_1 bit 25.
    virtual std::int32_t getStatusBit25Code() = 0;
    // 37: the terminals for the next commit; stops at the first error.
    virtual void setTerminalSelections(const tOutputTimingControllerTerminals* terminals, tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
