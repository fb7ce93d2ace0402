// Software-timed input: every sample is taken out of the input FIFO of the task's input timing
// controller by software, one scan after the other. Between samples the read waits in the way the
// settings choose: polling at once, yielding the processor once, or sleeping until the controller's
// stop interrupt (one sleep per scan). For software-timed scans the read starts each scan itself,
// optionally paced by the controller's time-out.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/input/iInputFIFOPrimitive.h"
#include "source/qxkavp/kdx3/input/iInputStopHandler.h"
#include "source/qxkavp/kdx3/input/tBaseInputImmediateTransferPrimitive.h"

#include <qx/dub/sync.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOR100 {

class tInputImmediateTransferPrimitive : public virtual nQXVEXOP100::tBaseInputImmediateTransferPrimitive {
public:
    QX_BROKER_CLASS(tInputImmediateTransferPrimitive, ::nQXVEXOP100::tBaseInputImmediateTransferPrimitive)

    using tStatus2 = nQXHLOG100::tStatus2;

    // Report lines of the source "qxkavr/kdx3/input/tInputImmediateTransferPrimitive".
    static constexpr std::uint32_t kWaitModeLine = 77;
    static constexpr std::uint32_t kSampleWidthLine = 78;
    static constexpr std::uint32_t kEventOpenLine = 79;
    static constexpr std::uint32_t kNotReadyLine = 150;
    static constexpr std::uint32_t kHardwareEventLine = 225;
    static constexpr std::uint32_t kCancelledLine = 229;
    static constexpr std::uint32_t kTimedOutLine = 241;
    static constexpr std::uint32_t kWaitTimedOutLine = 354;

    class iWaitStrategy {
    public:
        virtual ~iWaitStrategy() = default;
        virtual void prepare(tStatus2& status) = 0;
        // remaining: milliseconds left of the read's time-out.
        virtual void wait(std::uint32_t remaining, tStatus2& status) = 0;
    };

    class tPollingWaitStrategy : public iWaitStrategy {
    public:
        void prepare(tStatus2&) override {}
        void wait(std::uint32_t, tStatus2&) override {}
    };

    class tYieldingWaitStrategy : public iWaitStrategy {
    public:
        void prepare(tStatus2&) override {}
        void wait(std::uint32_t remaining, tStatus2& status) override;
    };

    // Sleeps on an event that the controller's stop interrupt (or a cancel) signals; only the first
    // wait after a prepare sleeps, the later ones of the scan return at once.
    class tInterruptingWaitStrategy : public iWaitStrategy, public nQXVEXOP100::iInputStopHandler {
    public:
        tInterruptingWaitStrategy();
        ~tInterruptingWaitStrategy() override;
        tInterruptingWaitStrategy(const tInterruptingWaitStrategy&) = delete;
        tInterruptingWaitStrategy& operator=(const tInterruptingWaitStrategy&) = delete;

        void prepare(tStatus2& status) override;
        void wait(std::uint32_t remaining, tStatus2& status) override;
        // 2: the stop handler's answer.
        std::uint32_t handlePrimary() override { return 2; }
        void handleSecondary() override;
        void signal(tStatus2& status);

        iSync* getEvent() const { return event_; }
        // The code with which the event failed to open (0 when it opened).
        std::int32_t getOpenCode() const { return openCode_; }

    private:
        iSync* event_;
        std::int32_t openCode_;
        std::atomic<std::int32_t> signaled_;
    };

    tInputImmediateTransferPrimitive();
    // Takes back the controller's stop handler when it is still set (the base leaves the notifier).
    ~tInputImmediateTransferPrimitive() override;

    // Reads up to count complete scans into buffer within timeout milliseconds and answers how many.
    std::uint32_t read(std::uint32_t count, std::uint32_t timeout, void* buffer, const void* extra,
                       nQXBOFT100::iTimeStampSink* sink, tStatus2& status) override;
    // Attaches to the timing controller and chooses the wait strategy. Refused (-50003): a wait mode
    // other than 0, 1, 2 and a sample width other than 2 and 4. Mode 0 also reports an event that
    // failed to open and becomes the controller's stop handler.
    void attachToTimingController(tStatus2& status) override;
    // Detaches; mode 0 clears the stop handler; forgets the strategy.
    void detachFromTimingController(tStatus2& status) override;
    // Requests the stop and wakes a sleeping wait; any thread.
    void markStopRequested(tStatus2& status) override;
    // Also takes the controller's input FIFO (null without a controller).
    void setTimingController(nQXVEXOP100::iInputTimingControllerPrimitive* controller, tStatus2& status) override;

    nQXVEXOP100::iInputFIFOPrimitive* getInputFIFO() const { return fifo_; }
    iWaitStrategy* getWaitStrategy() const { return strategy_; }
    tInterruptingWaitStrategy& getInterruptingStrategy() { return interrupting_; }
    // Complete scans since start.
    std::uint64_t getScanCounter() const { return samplesStamped_; }
    bool isFinished() const { return overflowed_ != 0; }

private:
    nQXVEXOP100::iInputFIFOPrimitive* fifo_;  // the controller's
    iWaitStrategy* strategy_;
    tPollingWaitStrategy polling_;
    tYieldingWaitStrategy yielding_;
    tInterruptingWaitStrategy interrupting_;
    bool stopHandlerSet_;
};

}  // namespace nQXVEXOR100
