// Change detection over the DI block of KDX3 0: the block raises DI source 0 on a chosen edge and
// source 1 when another edge came before the acknowledge. The reader waits by the settings' wait
// mode (0 event, 1 spin, 2 yield, 3 sleep between polls of the change status), then takes the
// port value from its sample source. Changes that came faster than they were read are counted and
// reported once by checkMissedChanges.
#pragma once

#include "qxkdx3/iPrimaryInterruptHandler.h"
#include "qxkdx3/iSecondaryInterruptHandler.h"
#include "qxkdx3/interruptDispatchers/tKDX3DIInterruptDispatcher.h"
#include "qxkdx3/tKDX3DIHelper.h"
#include "source/qxkavp/kdx3/dio/tKDX3ChangeDetectionPrimitive.h"

#include <qx/dub/sync.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

class tDrevokKDX3ChangeDetectionPrimitive final : public virtual tKDX3ChangeDetectionPrimitive {
public:
    QX_BROKER_CLASS(tDrevokKDX3ChangeDetectionPrimitive, tKDX3ChangeDetectionPrimitive)

    // For the broker's factory: no helper, dispatcher or event.
    tDrevokKDX3ChangeDetectionPrimitive();
    // Opens the change event (its failure goes into the status).
    tDrevokKDX3ChangeDetectionPrimitive(nQXKDX3100::tKDX3DIHelper* helper,
                                        nQXKDX3100::tKDX3DIInterruptDispatcher* dispatcher, tStatus2& status);
    // Takes its handlers out of the DI records when they are still there.
    ~tDrevokKDX3ChangeDetectionPrimitive() override;
    tDrevokKDX3ChangeDetectionPrimitive(const tDrevokKDX3ChangeDetectionPrimitive&) = delete;
    tDrevokKDX3ChangeDetectionPrimitive& operator=(const tDrevokKDX3ChangeDetectionPrimitive&) = delete;

    // count samples of the settings' sample size into buffer; extra, when given, is a byte mask ANDed
    // into each sample; the time-out is in milliseconds for the whole read.
    std::uint32_t read(std::uint32_t count, std::uint32_t timeout, void* buffer, const void* extra,
                       nQXBOFT100::iTimeStampSink* sink, tStatus2& status) override;
    // -200455.
    std::uint32_t readSecond(std::uint32_t count, std::uint32_t timeout, void* buffer, const void* extra,
                             nQXBOFT100::iTimeStampSink* sink, tStatus2& status) override;
    void commit(tStatus2& status) override;
    void start(tStatus2& status) override;
    void stop(tStatus2& status) override;
    void uncommit(tStatus2& status) override;
    bool checkMissedChanges(tStatus2& status) override;
    void cancel(tStatus2& status) override;
    void setSampleSource(iChangeSampleSource* source, tStatus2& status) override;

    bool handlersInstalled() const { return handlersInstalled_ != 0; }
    bool changeErrorFlagged() const { return changeError_.load() != 0; }

private:
    // The change and change-error handlers do their work at the secondary half; the primary half of
    // both answers at once (one class cannot give the two same-named halves different bodies).
    class tDrevokKDX3ChangeDetectHandler : public nQXKDX3100::iSecondaryInterruptHandler {
    public:
        explicit tDrevokKDX3ChangeDetectHandler(tDrevokKDX3ChangeDetectionPrimitive* owner) : owner_(owner) {}
        void handleInterrupt() override;

    private:
        tDrevokKDX3ChangeDetectionPrimitive* owner_;
    };
    class tDrevokKDX3ChangeDetectErrorHandler : public nQXKDX3100::iSecondaryInterruptHandler {
    public:
        explicit tDrevokKDX3ChangeDetectErrorHandler(tDrevokKDX3ChangeDetectionPrimitive* owner) : owner_(owner) {}
        void handleInterrupt() override;

    private:
        tDrevokKDX3ChangeDetectionPrimitive* owner_;
    };
    class tPrimaryAnswer : public nQXKDX3100::iPrimaryInterruptHandler {
    public:
        void handleInterrupt() override {}
    };

    void onChange();
    void onChangeError();
    bool waitForEvent(std::uint8_t* destination, std::uint32_t remaining, const void* mask, tStatus2& status);
    [[gnu::noinline]] std::uint32_t readTimed(std::uint32_t count, std::uint32_t timeout, std::uint8_t* destination,
                                              const void* extra, nQXBOFT100::iTimeStampSink* sink, tStatus2& status);
    bool takeOne(std::uint8_t* at, std::uint32_t remaining, const void* mask, std::uint32_t& result,
                 tStatus2& status);
    bool waitByPolling(std::uint8_t* destination, std::uint32_t remaining, const void* mask, tStatus2& status);
    [[gnu::noinline]] bool pollUntilChanged(std::uint32_t remaining, bool& expired, tStatus2& status);
    [[gnu::noinline]] bool waitAfterMiss(std::uint32_t mode, std::uint32_t remaining, tStatus2& status);
    void takeSample(std::uint8_t* destination, const void* mask, tStatus2& status);
    static void acknowledge(nQXKDX3100::tDI& map, std::uint32_t value, tStatus2& status);
    static std::uint32_t readChangeStatus(nQXKDX3100::tDI& map, tStatus2& status);
    void setEnables(bool on, tStatus2& status);
    // Sources 0 and 1 cleared when the handlers are in them.
    void removeHandlers(tStatus2& status);

    nQXKDX3100::tKDX3DIHelper* helper_;
    nQXKDX3100::tKDX3DIInterruptDispatcher* dispatcher_;
    iChangeSampleSource* source_;
    std::atomic<std::uint32_t> changeCounter_;
    std::atomic<std::uint32_t> errorCounter_;
    std::atomic<std::uint32_t> consumedCounter_;
    std::uint32_t waitMode_;
    std::uint32_t pollInterval_;
    std::atomic<std::uint32_t> cancelled_;
    std::atomic<std::uint32_t> missedChanges_;
    std::atomic<std::uint32_t> changeError_;
    std::uint32_t sampleSize_;
    iSync* changeEvent_;
    std::uint64_t delivered_;
    std::uint32_t limitReached_;
    std::uint32_t handlersInstalled_;
    tPrimaryAnswer primary_;
    tDrevokKDX3ChangeDetectHandler changeHandler_;
    tDrevokKDX3ChangeDetectErrorHandler errorHandler_;
};

}  // namespace nQXVEXOP100
