// The chip's input FIFO behind one input timing engine (the analog-input FIFO of a Zenk or Tarvel
// board, or the correlated digital-input FIFO): its empty and status bits in the in-timer's Status_1,
// single-sample reads through the block translator, the clear through the in-timer's Reset word, the
// data mode at commit, and its overflow (in-timer source 6) relayed to the one overflow handler.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3InTimerInterruptDispatcher.h"
#include "qxkdx3/iPrimaryInterruptHandler.h"
#include "qxkdx3/iSecondaryInterruptHandler.h"
#include "qxkdx3/tKDX3InTimerHelper.h"
#include "source/qxkavp/kdx3/ai/iKDX3InputTranslator.h"
#include "source/qxkavp/kdx3/input/tBaseInputFIFOPrimitive.h"

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3InputFIFOPrimitive : public tBaseInputFIFOPrimitive {
public:
    // The two handler faces installed in the source-6 record. Each calls the overflow handler
    // registered now, or does nothing without one.
    class tKDX3InputOverflowResolver {
    public:
        tKDX3InputOverflowResolver() : primary_(*this), secondary_(*this), handler_(nullptr) {}
        tKDX3InputOverflowResolver(const tKDX3InputOverflowResolver&) = delete;
        tKDX3InputOverflowResolver& operator=(const tKDX3InputOverflowResolver&) = delete;

        nQXKDX3100::iPrimaryInterruptHandler* primaryFace() { return &primary_; }
        nQXKDX3100::iSecondaryInterruptHandler* secondaryFace() { return &secondary_; }

        // Written on the caller's thread while the dispatcher may read it at deferred level.
        void setHandler(iInputOverflowHandler* handler) { handler_.store(handler); }
        iInputOverflowHandler* getHandler() const { return handler_.load(); }

    private:
        // The handler's handlePrimary (0); the dispatcher takes no result.
        struct tPrimary final : nQXKDX3100::iPrimaryInterruptHandler {
            explicit tPrimary(tKDX3InputOverflowResolver& resolver) : owner(resolver) {}
            void handleInterrupt() override;
            tKDX3InputOverflowResolver& owner;
        };
        // The handler's handleSecondary.
        struct tSecondary final : nQXKDX3100::iSecondaryInterruptHandler {
            explicit tSecondary(tKDX3InputOverflowResolver& resolver) : owner(resolver) {}
            void handleInterrupt() override;
            tKDX3InputOverflowResolver& owner;
        };

        tPrimary primary_;
        tSecondary secondary_;
        std::atomic<iInputOverflowHandler*> handler_;
    };

    // Stores the three (none owned); touches no hardware and nothing fails.
    tKDX3InputFIFOPrimitive(nQXKDX3100::tKDX3InTimerHelper* inTimer, iKDX3InputTranslator* translator,
                            nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher, tStatus2& status);
    // Takes the resolver out of the source-6 record when it is still installed there.
    ~tKDX3InputFIFOPrimitive() override;

    std::uint32_t isEmpty(tStatus2& status) override;
    std::uint32_t readStatusBit14(tStatus2& status) override;
    std::uint32_t readStatusBit13(tStatus2& status) override;
    std::uint32_t readStatusBit1(tStatus2& status) override;
    // Reset strobe 0x10 (16-bit) of the in-timer, then the accessor flush.
    void clear(tStatus2& status) override;
    std::uint16_t readData16(tStatus2& status) override;
    std::uint32_t readData32(tStatus2& status) override;
    void unsupported9(tStatus2& status) override;
    void setDataFormat(const tDataFormat* format, tStatus2& status) override;
    // The FIFO mode into Mode_2 bits 22-23, the sample width through the translator, clear (the
    // derived one where there is one), and the resolver in source 6 while a handler is set. The first
    // error ends it.
    void commit(tStatus2& status) override;
    void arm(tStatus2& status) override;
    // Source 6 disabled (when a handler is set or it was enabled), acknowledged always, then clear.
    void disarm(tStatus2& status) override;
    void uncommit(tStatus2& status) override;
    void setOverflowHandler(iInputOverflowHandler* handler, tStatus2& status) override;
    void clearOverflowHandler(tStatus2& status) override;
    // 19
    virtual void unsupported19(tStatus2& status);

    // For tests and the derived classes: what the FIFO holds.
    const tDataFormat* getDataFormat() const { return format_; }
    bool isHandlerSet() const { return handlerSet_ != 0; }
    tKDX3InputOverflowResolver& getOverflowResolver() { return resolver_; }

protected:
    using tRecord = nQXKDX3100::tKDX3InTimerInterruptDispatcher::tData;

    // Reports under the class's own source file.
    virtual const nQXQuarl000::tReportSource& reportSource() const;
    nQXKDX3100::tInTimer* timer() const { return inTimer_ != nullptr ? inTimer_->timer : nullptr; }
    // The in-timer's map, or null with -50004 in the status.
    nQXKDX3100::tInTimer* timerOrReport(tStatus2& status) const;
    // The source-6 record, or null with -50004 in the status.
    tRecord* recordOrReport(tStatus2* status) const;
    // One bit of Status_1, refreshed.
    std::uint32_t statusBit(std::uint32_t bit, tStatus2& status);

private:
    const tDataFormat* format_;
    nQXKDX3100::tKDX3InTimerHelper* inTimer_;
    iKDX3InputTranslator* translator_;
    nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher_;
    tKDX3InputOverflowResolver resolver_;
    std::uint32_t handlerSet_;
    // What the life cycle did to source 6, so that it is undone even after the handler went away.
    std::uint32_t installed_;
    std::uint32_t enabled_;
};

}  // namespace nQXVEXOP100
