// The input timing controller of one KDX3 input block (analog input, correlated digital input): it
// turns its settings and routing record into in-timer programming, runs the primitive life cycle,
// counts the samples acquired, lets a caller wait for the start and relays seven in-timer events to the
// handlers and callbacks other primitives register.
//
// It shares, without owning, the block's in-timer helper, translator, FIFO and dispatcher, the board
// services map (null for digital input), the board's PLL and the hardware-event notifier; it owns its
// seven resolvers, its main event and the PLL observer adapter. The destructor touches no hardware;
// it takes out of the dispatcher every resolver that commit put there and uncommit did not take out,
// so that an interrupt after it finds none of this object's faces.
#pragma once

#include "qxdub/timer/tTimerTimeout.h"
#include "qxkdx3/interruptDispatchers/tKDX3InTimerInterruptDispatcher.h"
#include "qxkdx3/tBrdServices.gen.h"
#include "qxkdx3/tInterruptHandlerFaces.h"
#include "qxkdx3/tKDX3InTimerConfig.h"
#include "qxkdx3/tKDX3InTimerHelper.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/ai/iKDX3InputTranslator.h"
#include "source/qxkavp/kdx3/input/iInputTimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/tPLLObserverAdapter.h"

#include <qx/dub/sync.h>
#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/tPLLPrimitive.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3InputTimingControllerPrimitive : public iInputTimingControllerPrimitive {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tData = nQXKDX3100::tKDX3InTimerInterruptDispatcher::tData;

    QX_CLASS_IDENTITY(tKDX3InputTimingControllerPrimitive, iInputTimingControllerPrimitive)

    // Source 9: the scan counter's terminal count.
    class tKDX3InputSC_TCResolver final : public nQXKDX3100::tPrimaryHandlerFace,
                                          public nQXKDX3100::tSecondaryHandlerFace {
    public:
        // Fired, then the handler's answer (1 without one), 2 with an event attached.
        std::uint32_t handlePrimary() override;
        // The handler, then the event.
        void handleSecondary() override;

        std::atomic<iInputSC_TCHandler*> handler{nullptr};
        std::atomic<std::uint32_t> fired{0};
        std::atomic<iSync*> event{nullptr};
    };

    // Source 11: the second start. With re-arm set it enables source 12 again with zeroed counts.
    class tKDX3InputStart2Resolver final : public nQXKDX3100::tPrimaryHandlerFace,
                                           public nQXKDX3100::tSecondaryHandlerFace {
    public:
        // Opens its own event; a failure leaves it null, and the controller's constructor reports it.
        tKDX3InputStart2Resolver();
        ~tKDX3InputStart2Resolver() override;
        tKDX3InputStart2Resolver(const tKDX3InputStart2Resolver&) = delete;
        tKDX3InputStart2Resolver& operator=(const tKDX3InputStart2Resolver&) = delete;

        std::uint32_t handlePrimary() override { return 2; }
        void handleSecondary() override;

        iSync* const event;
        std::atomic<std::uint32_t> rearm{0};
        std::atomic<tData*> startRecord{nullptr};
    };

    // Source 7: the pre-wait counter's rollover; its count is the high word of the pre-start index.
    class tKDX3InputSCPreWaitRolloverResolver final : public nQXKDX3100::tPrimaryHandlerFace,
                                                      public nQXKDX3100::tSecondaryHandlerFace {
    public:
        std::uint32_t handlePrimary() override { return 1; }
        void handleSecondary() override {}
    };

    // Source 12: the start.
    class tKDX3InputStartResolver final : public nQXKDX3100::tPrimaryHandlerFace,
                                          public nQXKDX3100::tSecondaryHandlerFace {
    public:
        std::uint32_t handlePrimary() override { return 2; }
        // The handler, the callback (then the count moves on), the event; one-shot disables source 12.
        void handleSecondary() override;

        std::atomic<iInputStartHandler*> handler{nullptr};
        std::atomic<tInputEventCallback*> callback{nullptr};
        std::atomic<std::int32_t> argument{0};
        tData* startRecord = nullptr;
        std::atomic<iSync*> event{nullptr};
        std::atomic<std::uint32_t> oneShot{0};
        std::uint64_t startCount = 0;
    };

    // The block's end-of-scan source, through the translator.
    class tKDX3InputStopResolver final : public nQXKDX3100::tPrimaryHandlerFace,
                                         public nQXKDX3100::tSecondaryHandlerFace {
    public:
        std::uint32_t handlePrimary() override { return 2; }
        void handleSecondary() override;

        std::atomic<iInputStopHandler*> handler{nullptr};
        std::atomic<tInputEventCallback*> callback{nullptr};
        std::atomic<std::int32_t> argument{0};
        std::uint64_t stopCount = 0;
    };

    // Source 14: overrun.
    class tKDX3InputOverrunResolver final : public nQXKDX3100::tPrimaryHandlerFace,
                                            public nQXKDX3100::tSecondaryHandlerFace {
    public:
        std::uint32_t handlePrimary() override { return 2; }
        void handleSecondary() override;

        std::atomic<iInputOverrunHandler*> handler{nullptr};
    };

    // The block's scan-overrun source, through the translator.
    class tKDX3InputScanOverrunResolver final : public nQXKDX3100::tPrimaryHandlerFace,
                                                public nQXKDX3100::tSecondaryHandlerFace {
    public:
        std::uint32_t handlePrimary() override { return 2; }
        void handleSecondary() override;

        std::atomic<iInputScanOverrunHandler*> handler{nullptr};
    };

    // Opens the main event, resets the translator and the timer inside one configuration bracket and
    // hands the FIFO the data-format record of the settings copy. A null collaborator reports -50004
    // and leaves the hardware alone; the owner then deletes the controller.
    tKDX3InputTimingControllerPrimitive(nQXKDX3100::tBrdServices* brdServices,
                                        nQXKDX3100::tKDX3InTimerHelper* inTimerHelper,
                                        iKDX3InputTranslator* translator,
                                        nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher,
                                        iInputFIFOPrimitive* fifo, nQXKDX3R100::tPLLPrimitive* pll, tStatus2& status);
    ~tKDX3InputTimingControllerPrimitive() override;
    tKDX3InputTimingControllerPrimitive(const tKDX3InputTimingControllerPrimitive&) = delete;
    tKDX3InputTimingControllerPrimitive& operator=(const tKDX3InputTimingControllerPrimitive&) = delete;

    // Called once by the building subsystem right after construction: stores the notifier and
    // registers an adapter with the PLL that hands PLL changes to it. Null reports -50004.
    void setHardwareEventNotifier(iErrorHandlingHardwareEventNotifier* notifier, tStatus2& status);
    // The adapter leaves the PLL and goes, so that no PLL change reaches the notifier any more: the
    // owner calls it before it deletes the notifier (which it deletes before the controller).
    void releaseHardwareEventNotifier();

    // 4 to 21
    void setSC_TCHandler(iInputSC_TCHandler* handler, tStatus2& status) override;
    void clearSC_TCHandler(tStatus2& status) override;
    std::uint32_t hasSC_TCFired() override;
    void setStartHandler(iInputStartHandler* handler, tStatus2& status) override;
    void clearStartHandler(tStatus2& status) override;
    void setStartObserver(tInputEventCallback* callback, std::int32_t argument, tStatus2& status) override;
    void setStopHandler(iInputStopHandler* handler, tStatus2& status) override;
    void clearStopHandler(tStatus2& status) override;
    void setStopObserver(tInputEventCallback* callback, tStatus2& status) override;
    void setOverrunHandler(iInputOverrunHandler* handler, tStatus2& status) override;
    void clearOverrunHandler(tStatus2& status) override;
    std::int32_t checkOverrun(tStatus2& status) override;
    void setScanOverrunHandler(iInputScanOverrunHandler* handler, tStatus2& status) override;
    void clearScanOverrunHandler(tStatus2& status) override;
    std::int32_t checkScanOverrun(tStatus2& status) override;
    iErrorHandlingHardwareEventNotifier* getHardwareEventNotifier() override;
    std::uint32_t waitForStart(std::uint32_t timeout, std::uint64_t* sampleIndex, tStatus2& status) override;
    void setReportWaitTimeout(std::uint32_t flag, tStatus2& status) override;

    // 22 to 36
    void setSettings(const nQXVEXOR100::tInputTimingControllerConfig& settings, tStatus2& status) override;
    void commit(tStatus2& status) override;
    void arm(tStatus2& status) override;
    void start(tStatus2& status) override;
    void stop(tStatus2& status) override;
    void disarm(tStatus2& status) override;
    void uncommit(tStatus2& status) override;
    void setSampleInterval(std::uint32_t interval, tStatus2& status) override;
    void checkHardwareErrors(tStatus2& status) override;
    iInputFIFOPrimitive* getInputFIFO(tStatus2& status) override;
    std::uint64_t getSampleCount(tStatus2& status) override;
    bool isFiniteOneShot() override;
    void startTimeout(std::uint64_t timeout, tTimerTimeUnit unit, tStatus2& status) override;
    bool isWithinTimeout(tStatus2& status) override;
    void abortWait(tStatus2& status) override;

    // 37 to 39: the single-point and routing faces.
    void setTimerBit10(std::uint32_t flag, tStatus2& status) override;
    void setStatusPushingEnables(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                 tStatus2& status) override;
    nQXVEXOR100::tKDX3InputTimingConfig* getRoutingConfig() override;

    // The supervisor's command codes served through the controller.
    static constexpr std::uint32_t kCommandGetSampleCount = 0x68686F6D;  // 'hhom'
    static constexpr std::uint32_t kCommandWaitForStart = 0x68686F6E;    // 'hhon'
    static constexpr std::uint32_t kCommandClearFIFO = 0x68686F7A;       // 'hhoz'
    static constexpr std::uint32_t kCommandSampleInterval = 0x696E7075;  // 'inpu'
    static constexpr std::uint32_t kCommandRestartFIFO = 0x696E7078;     // 'inpx'

    // What a test or a derived controller reads back.
    const nQXVEXOR100::tInputTimingControllerConfig& getSettings() const { return settings_; }
    const nQXKDX3100::tKDX3InTimerConfig& getInTimerConfig() const { return inTimerConfig_; }
    nQXKDX3100::tKDX3InTimerHelper* getInTimerHelper() const { return inTimerHelper_; }

protected:
    // The in-timer map, null after a failed construction.
    nQXKDX3100::tInTimer* timer() const;
    // What the family controllers share. Uncommit that first takes back the terminal-count handler:
    // each step on a status of its own, so that an error of the first does not stop the second,
    // merged in order (the caller keeps the first error). The hardware-error check that looks at
    // Status_1's overrun bit only, reported under the caller's source and lines.
    void uncommitClearingSC_TCHandler(tStatus2& status);
    void checkOverrunOnly(const nQXQuarl000::tReportSource& source, std::uint32_t noTimerLine,
                          std::uint32_t overrunLine, tStatus2& status);
    // Every resolver still installed taken out, each on a status of its own. The destructor calls it;
    // a derived controller that handles one of the events itself calls it first in its own
    // destructor, so that no interrupt reaches a half-destroyed handler.
    void takeOutResolvers();
    // The stop's command disarms the engine: a start after a stop, with no arm in between, disarms
    // and arms again first (the engine loaded anew, its FIFO emptied, the counts from 0), as the
    // first start after an arm finds it. Nothing when no stop came since the last arm.
    void rearmAfterStop(tStatus2& status);

private:
    // A precise time-out that says whether it runs.
    class tWaitTimer : public tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebasePrecise> {
    public:
        tWaitTimer() : tTimerTimeout(0, kTimerTimeUnitMilliseconds, 0, nullptr) {}
        using tTimerTimeout::isRunning;
    };

    // -50004 (and false) after a construction that found a collaborator missing.
    bool ready(tStatus2& status) const;
    void commitSteps(tStatus2& status);
    void armSteps(tStatus2& status);
    bool startWanted() const;     // a start handler or callback is set
    bool startInstalled() const;  // source 12 is the start resolver's: wanted, or Start2 with field 15
    bool stopWanted() const;

    // The sources this controller puts resolvers in, in the order uncommit takes them out.
    enum tSlot : std::uint32_t {
        kScanOverrunSlot,  // the block's scan-overrun source, through the translator
        kOverrunSlot,
        kStopSlot,  // the block's end-of-scan source, through the translator
        kStartSlot,
        kStart2Slot,
        kPreWaitRolloverSlot,
        kTerminalCountSlot,
        kSlotCount
    };
    // One source and the resolver that goes into it. What is installed is noted here rather than
    // derived from the handlers set: a handler cleared while committed (the notifier's teardown does
    // so) leaves its resolver in the source until it is taken out.
    struct tResolverSlot {
        std::uint32_t source;
        tData* record;  // null for the two sources the translator reaches
        nQXKDX3100::tPrimaryHandlerFace* primary;
        nQXKDX3100::tSecondaryHandlerFace* secondary;
        bool installed;
    };
    void install(tSlot slot, tStatus2& status);
    // Only when installed; the mark goes on success.
    void takeOut(tSlot slot, tStatus2& status);
    static void zero(tData* record);
    static void enable(tData* record, bool on, tStatus2& status);
    static void acknowledge(tData* record, tStatus2& status);
    static std::uint64_t primaryCount(const tData* record);

    nQXKDX3100::tKDX3InTimerHelper* inTimerHelper_;
    nQXVEXOR100::tInputTimingControllerConfig settings_;
    nQXKDX3100::tKDX3InTimerConfig inTimerConfig_;
    nQXKDX3100::tBrdServices* brdServices_;
    iKDX3InputTranslator* translator_;
    iInputFIFOPrimitive* fifo_;
    tKDX3InputSC_TCResolver scTCResolver_;
    std::uint32_t scTCArmed_ = 0;
    tKDX3InputStart2Resolver start2Resolver_;
    tKDX3InputSCPreWaitRolloverResolver preWaitRolloverResolver_;
    std::uint32_t startSeen_ = 0;
    iSync* mainEvent_ = nullptr;
    std::uint32_t start2Used_ = 0;
    tKDX3InputStartResolver startResolver_;
    std::uint32_t startHandlerSet_ = 0;
    std::uint32_t startCallbackSet_ = 0;
    tKDX3InputStopResolver stopResolver_;
    std::uint32_t stopHandlerSet_ = 0;
    std::uint32_t stopCallbackSet_ = 0;
    tKDX3InputOverrunResolver overrunResolver_;
    std::uint32_t overrunHandlerSet_ = 0;
    tKDX3InputScanOverrunResolver scanOverrunResolver_;
    std::uint32_t scanOverrunHandlerSet_ = 0;
    nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher_;
    // Set by the overflow handler on deferred level, read by the waiting thread.
    std::atomic<std::uint32_t> reportWaitTimeout_{0};
    tWaitTimer waitTimer_;
    nQXVEXOR100::tKDX3InputTimingConfig routing_;
    nQXKDX3R100::tPLLPrimitive* pll_;
    tPLLObserverAdapter* pllAdapter_ = nullptr;
    iErrorHandlingHardwareEventNotifier* notifier_ = nullptr;
    // Set by abortWait on any thread, read by the waiting one.
    std::atomic<std::uint32_t> aborted_{0};
    // Set by a stop (the notifier's too, at deferred level), cleared by an arm that went through.
    std::atomic<std::uint32_t> stoppedSinceArm_{0};

    // The dispatcher's records of the in-timer sources, found at construction.
    tData* source7_ = nullptr;
    tData* source9_ = nullptr;
    tData* source11_ = nullptr;
    tData* source12_ = nullptr;
    tData* source14_ = nullptr;
    tResolverSlot slots_[kSlotCount];
    bool ready_ = false;
};

}  // namespace nQXVEXOP100
