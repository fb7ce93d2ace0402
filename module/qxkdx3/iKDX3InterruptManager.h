// The board's interrupt manager: who consumes the bridge interrupt, and the two interrupt-time entries
// the platform's callbacks call.
#pragma once

#include "qxkdx3/iDREVOKDMAInterruptHandler.h"
#include "qxkdx3/iDREVOKIOInterruptHandler.h"
#include "qxkdx3/iDREVOKStatusPushInterruptHandler.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class iKDX3InterruptManager {
public:
    virtual ~iKDX3InterruptManager() = default;

    // Thread level. Each does nothing when the status already holds an error. Once a clear or an
    // unregistration has returned, the handler it removed is not running and is not called again.
    virtual void setStatusPushHandler(iDREVOKStatusPushInterruptHandler* handler, nQXHLOG100::tStatus2& status) = 0;
    virtual void clearStatusPushHandler(nQXHLOG100::tStatus2& status) = 0;
    // line is 0 or 1.
    virtual void registerIOHandler(iDREVOKIOInterruptHandler* handler, std::uint32_t line,
                                   nQXHLOG100::tStatus2& status) = 0;
    virtual void unregisterIOHandler(std::uint32_t line, nQXHLOG100::tStatus2& status) = 0;
    // channel is below the bridge's DMA channel count.
    virtual void registerDMAHandler(iDREVOKDMAInterruptHandler* handler, std::uint32_t channel,
                                    nQXHLOG100::tStatus2& status) = 0;
    virtual void unregisterDMAHandler(std::uint32_t channel, nQXHLOG100::tStatus2& status) = 0;

    // The bytes of the pushed status that each status push hands to the status-push handler.
    virtual std::uint32_t getStatusAreaSize() const = 0;

    // Interrupt level: true when the interrupt is the board's, which is then masked.
    virtual bool handlePrimaryInterrupt() = 0;
    // Deferred level, after a claim: routes the interrupt's words to their handlers and re-arms.
    virtual void handleSecondaryInterrupt() = 0;
};

}  // namespace nQXKDX3100
