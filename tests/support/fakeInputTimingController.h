// A stand-in input timing controller for tests of what registers with one (the hardware-event
// notifier, the transfer and single-point primitives): it keeps the handlers it is given, answers the
// overrun codes and the FIFO a test sets, counts stop and the report-wait-timeout flag, and records the
// calls of the faces the single-point primitives use. Handlers, counts and flags are safe to touch
// from the bench's deferred-level thread while a test thread reads them; the call record is not.
// For supervisors it also keeps, in a locked record of its own (steps), the settings, life-cycle,
// observer, interval, count and wait calls, fails the step a test names, and can hold a wait for the
// start until abortWait ends it with -88710.
// Beside it a hardware-event notifier that records the observer added to and removed from it.
#pragma once

#include "source/qxkavp/kdx3/input/iErrorHandlingHardwareEventNotifier.h"
#include "source/qxkavp/kdx3/input/iInputTimingControllerPrimitive.h"

#include <qx/kdx3r/iHardwareEventObserver.h>

#include "qxquarl/status/statusCodes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {

class tFakeHardwareEventNotifier : public nQXVEXOP100::iErrorHandlingHardwareEventNotifier {
public:
    void addObserver(nQXKDX3R100::iHardwareEventObserver* o, nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        observer = o;
        ++adds;
    }
    void removeObserver(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        observer = nullptr;
        ++removes;
    }
    void handleError(nQXHLOG100::tStatus2& status) override {
        if (observer != nullptr) observer->notifyError(status.getCode());
    }

    nQXKDX3R100::iHardwareEventObserver* observer = nullptr;
    int adds = 0;
    int removes = 0;
};

class tFakeInputTimingController : public nQXVEXOP100::iInputTimingControllerPrimitive {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // What the controller answers.
    nQXVEXOP100::iInputFIFOPrimitive* fifo = nullptr;
    std::int32_t overrunCode = -200019;
    std::int32_t scanOverrunCode = -201319;
    // What it was told.
    std::atomic<nQXVEXOP100::iInputOverrunHandler*> overrunHandler{nullptr};
    std::atomic<nQXVEXOP100::iInputScanOverrunHandler*> scanOverrunHandler{nullptr};
    std::atomic<nQXVEXOP100::iInputStopHandler*> stopHandler{nullptr};
    std::atomic<std::uint32_t> stops{0};
    std::atomic<std::uint32_t> reportWaitTimeout{0};
    nQXVEXOP100::iErrorHandlingHardwareEventNotifier* notifier = nullptr;
    nQXVEXOR100::tKDX3InputTimingConfig routing{};
    // The calls of the faces the single-point primitives use, in order: "startHandler",
    // "clearStartHandler", "bit10 <flag>", "pushing <a> <b> <c> <d>".
    std::vector<std::string> calls;
    nQXVEXOP100::iInputStartHandler* startHandler = nullptr;

    // For supervisors. What the controller answers: the sample count, and the wait for the start
    // (started, with the count at the start; or held until abortWait).
    std::uint64_t sampleCount = 0;
    std::uint32_t startSeen = 0;
    std::uint64_t countAtStart = 0;
    bool holdWaitUntilAbort = false;
    // A step (a name as recorded) that fails with failCode.
    std::string failStep;
    std::int32_t failCode = nQXQuarl000::nStatusCode::kInvalidArgument;
    // What it was told.
    std::atomic<nQXVEXOP100::tInputEventCallback*> startObserver{nullptr};
    std::atomic<std::int32_t> startObserverArgument{0};
    std::atomic<nQXVEXOP100::tInputEventCallback*> stopObserver{nullptr};
    nQXVEXOR100::tInputTimingControllerConfig settings;
    // "setSettings", "commit", "arm", "start", "stop", "disarm", "uncommit", "setSampleInterval <n>",
    // "startObserver <set|null> <argument>", "stopObserver <set|null>", "getSampleCount",
    // "waitForStart <time-out>", "abortWait"; calls on an error status are not recorded (abortWait
    // always is).
    std::vector<std::string> steps() const {
        std::lock_guard<std::mutex> hold(lock_);
        return steps_;
    }
    void clearSteps() {
        std::lock_guard<std::mutex> hold(lock_);
        steps_.clear();
    }
    // Whether a held wait is blocking now.
    bool waiting() const {
        std::lock_guard<std::mutex> hold(lock_);
        return waiting_;
    }

    void setSC_TCHandler(nQXVEXOP100::iInputSC_TCHandler*, tStatus2&) override {}
    void clearSC_TCHandler(tStatus2&) override {}
    std::uint32_t hasSC_TCFired() override { return 0; }
    void setStartHandler(nQXVEXOP100::iInputStartHandler* handler, tStatus2& status) override {
        if (status.isFatal()) return;
        startHandler = handler;
        calls.push_back("startHandler");
    }
    void clearStartHandler(tStatus2& status) override {
        if (status.isFatal()) return;
        startHandler = nullptr;
        calls.push_back("clearStartHandler");
    }
    void setStartObserver(nQXVEXOP100::tInputEventCallback* value, std::int32_t argument, tStatus2& status) override {
        if (!step(std::string("startObserver ") + (value != nullptr ? "set " : "null ") + std::to_string(argument),
                  status))
            return;
        startObserver.store(value);
        startObserverArgument.store(argument);
    }
    void setStopHandler(nQXVEXOP100::iInputStopHandler* handler, tStatus2& status) override {
        if (!status.isFatal()) stopHandler.store(handler);
    }
    void clearStopHandler(tStatus2& status) override {
        if (!status.isFatal()) stopHandler.store(nullptr);
    }
    void setStopObserver(nQXVEXOP100::tInputEventCallback* value, tStatus2& status) override {
        if (step(std::string("stopObserver ") + (value != nullptr ? "set" : "null"), status))
            stopObserver.store(value);
    }
    void setOverrunHandler(nQXVEXOP100::iInputOverrunHandler* handler, tStatus2& status) override {
        if (!status.isFatal()) overrunHandler.store(handler);
    }
    void clearOverrunHandler(tStatus2& status) override {
        if (!status.isFatal()) overrunHandler.store(nullptr);
    }
    std::int32_t checkOverrun(tStatus2& status) override { return status.isFatal() ? 0 : overrunCode; }
    void setScanOverrunHandler(nQXVEXOP100::iInputScanOverrunHandler* handler, tStatus2& status) override {
        if (!status.isFatal()) scanOverrunHandler.store(handler);
    }
    void clearScanOverrunHandler(tStatus2& status) override {
        if (!status.isFatal()) scanOverrunHandler.store(nullptr);
    }
    std::int32_t checkScanOverrun(tStatus2& status) override { return status.isFatal() ? 0 : scanOverrunCode; }
    nQXVEXOP100::iErrorHandlingHardwareEventNotifier* getHardwareEventNotifier() override { return notifier; }
    std::uint32_t waitForStart(std::uint32_t timeout, std::uint64_t* count, tStatus2& status) override {
        if (!step("waitForStart " + std::to_string(timeout), status)) return 0;
        if (holdWaitUntilAbort) {
            std::unique_lock<std::mutex> hold(lock_);
            waiting_ = true;
            wake_.wait(hold, [this] { return aborted_; });
            waiting_ = false;
        }
        if (abortedNow()) {
            status.setCode(nQXQuarl000::nStatusCode::kWaitAborted, "qxtest", "fakeInputTimingController", 2);
            return 0;
        }
        if (startSeen != 0 && count != nullptr) *count = countAtStart;
        return startSeen;
    }
    void setReportWaitTimeout(std::uint32_t flag, tStatus2& status) override {
        if (!status.isFatal()) reportWaitTimeout.store(flag);
    }

    nQXVEXOR100::tKDX3InputTimingConfig* getRoutingConfig() override { return &routing; }
    void setTimerBit10(std::uint32_t flag, tStatus2& status) override {
        if (status.isFatal()) return;
        calls.push_back("bit10 " + std::to_string(flag));
    }
    void setStatusPushingEnables(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                 tStatus2& status) override {
        if (status.isFatal()) return;
        calls.push_back("pushing " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                        std::to_string(d));
    }

    void setSettings(const nQXVEXOR100::tInputTimingControllerConfig& value, tStatus2& status) override {
        if (step("setSettings", status)) settings = value;
    }
    void commit(tStatus2& status) override { step("commit", status); }
    void arm(tStatus2& status) override { step("arm", status); }
    void start(tStatus2& status) override { step("start", status); }
    void stop(tStatus2& status) override {
        if (!status.isFatal()) stops.fetch_add(1);
        step("stop", status);
    }
    void disarm(tStatus2& status) override { step("disarm", status); }
    void uncommit(tStatus2& status) override { step("uncommit", status); }
    void setSampleInterval(std::uint32_t interval, tStatus2& status) override {
        step("setSampleInterval " + std::to_string(interval), status);
    }
    void checkHardwareErrors(tStatus2&) override {}
    nQXVEXOP100::iInputFIFOPrimitive* getInputFIFO(tStatus2& status) override {
        return status.isFatal() ? nullptr : fifo;
    }
    std::uint64_t getSampleCount(tStatus2& status) override {
        return step("getSampleCount", status) ? sampleCount : 0;
    }
    bool isFiniteOneShot() override { return false; }
    void startTimeout(std::uint64_t, tTimerTimeUnit, tStatus2&) override {}
    bool isWithinTimeout(tStatus2&) override { return false; }
    void abortWait(tStatus2&) override {
        std::lock_guard<std::mutex> hold(lock_);
        steps_.push_back("abortWait");
        aborted_ = true;
        wake_.notify_all();
    }

private:
    bool step(const std::string& name, tStatus2& status) {
        if (status.isFatal()) return false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            steps_.push_back(name);
        }
        if (name != failStep) return true;
        status.setCode(failCode, "qxtest", "fakeInputTimingController", 1);
        return false;
    }
    bool abortedNow() {
        std::lock_guard<std::mutex> hold(lock_);
        return aborted_;
    }

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::vector<std::string> steps_;
    bool aborted_ = false;
    bool waiting_ = false;
};

}  // namespace qxtest
