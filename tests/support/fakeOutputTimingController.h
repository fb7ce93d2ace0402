// A stand-in output timing controller for tests of what works with one (the output FIFOs, the output
// hardware-event notifier, the output single-point primitives, the AO subsystem): it keeps the
// handlers, callback, settings and terminals it is given under the controller's own rules (a null or
// second generic or second error handler reports -50150 at the controller's lines 568 and 598 and keeps
// the first), answers the status bits, codes, FIFO, notifier and update count a test sets, and records
// every call in order. Handlers, answers and the record are safe to touch from the bench's
// deferred-level thread (which may call stop or read the status bits) while a test thread reads them.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTimingControllerPrimitive.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qxtest {

class tFakeOutputTimingController : public nQXVEXOP100::iKDX3OutputTimingControllerPrimitive {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // The report source and lines of the real controller's handler refusals.
    static constexpr const char* kSourcePath = "source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive";
    static constexpr std::uint32_t kGenericHandlerLine = 568;
    static constexpr std::uint32_t kSecondHandlerLine = 598;

    // What the controller answers.
    nQXVEXOP100::iOutputFIFOPrimitive* fifo = nullptr;
    nQXVEXOP100::tOutputHardwareEventNotifier* notifier = nullptr;
    std::atomic<bool> bufferCountEvents{false};
    std::atomic<bool> fifoErrorEvents{false};
    std::atomic<bool> statusBit21{false};
    std::atomic<bool> statusBit23{false};
    std::atomic<bool> statusBit25{false};
    std::atomic<std::int32_t> statusBit25Code{-200018};
    std::atomic<std::uint32_t> bufferCountTerminated{0};
    std::uint64_t updateCount = 0;
    // A life-cycle step or setSettings or the event callback's setter (a name as recorded) that fails
    // with failCode, once per call.
    std::string failStep;
    std::int32_t failCode = nQXQuarl000::nStatusCode::kInvalidArgument;

    // What it was told.
    std::atomic<nQXVEXOP100::iOutputBC_TCHandler*> bcHandler{nullptr};
    std::atomic<nQXVEXOP100::iOutputUpdateHandler*> updateHandler{nullptr};
    std::atomic<nQXVEXOP100::iGenericErrorHandler*> genericErrorHandler{nullptr};
    std::atomic<nQXVEXOP100::iGenericErrorHandler*> secondErrorHandler{nullptr};
    std::atomic<nQXVEXOP100::tOutputEventCallback*> callback{nullptr};
    std::atomic<std::uint32_t> stops{0};
    nQXVEXOR100::tOutputTimingControllerConfig settings;
    nQXVEXOP100::tOutputTimingControllerTerminals terminals;
    std::uint32_t updateInterval = 0;

    // The calls, in order: the operation's name ("commit", "stop", "softwareUpdate", "setBC_TCHandler",
    // ...), with its argument where it takes a number ("setTriggerSelect0ModeBit 1",
    // "setUpdateInterval 40", "programOutputControl 3"). Calls on an error status are not recorded.
    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> hold(lock_);
        return calls_;
    }
    void clearCalls() {
        std::lock_guard<std::mutex> hold(lock_);
        calls_.clear();
    }

    // 4 to 10
    void setSettings(const nQXVEXOR100::tOutputTimingControllerConfig& value, tStatus2& status) override {
        if (step("setSettings", status)) settings = value;
    }
    void commit(tStatus2& status) override { step("commit", status); }
    void arm(tStatus2& status) override { step("arm", status); }
    void start(tStatus2& status) override { step("start", status); }
    void stop(tStatus2& status) override {
        if (step("stop", status)) stops.fetch_add(1);
    }
    void disarm(tStatus2& status) override { step("disarm", status); }
    void uncommit(tStatus2& status) override { step("uncommit", status); }
    // 11 to 23
    void setTriggerSelect0ModeBit(std::uint32_t flag, tStatus2& status) override {
        note("setTriggerSelect0ModeBit " + std::to_string(flag), status);
    }
    void softwareUpdate(tStatus2& status) override { step("softwareUpdate", status); }
    bool readStatusBit25(tStatus2& status) override {
        return note("readStatusBit25", status) ? statusBit25.load() : true;
    }
    void setUpdateInterval(std::uint32_t interval, tStatus2& status) override {
        if (note("setUpdateInterval " + std::to_string(interval), status)) updateInterval = interval;
    }
    const std::uint64_t* getUpdateCount(tStatus2& status) override {
        note("getUpdateCount", status);
        return &updateCount;
    }
    bool readStatusBit21(tStatus2& status) override { return note("readStatusBit21", status) && statusBit21.load(); }
    void acknowledgeUpdateInterrupt(tStatus2& status) override { note("acknowledgeUpdateInterrupt", status); }
    void enableUpdateInterrupt(tStatus2& status) override { note("enableUpdateInterrupt", status); }
    void disableUpdateInterrupt(tStatus2& status) override { note("disableUpdateInterrupt", status); }
    void programOutputControl(std::uint32_t value, tStatus2& status) override {
        note("programOutputControl " + std::to_string(value), status);
    }
    void restoreOutputControl(tStatus2& status) override { note("restoreOutputControl", status); }
    std::uint32_t unsupported22(tStatus2& status) override { return unsupported(status, 817); }
    std::uint32_t unsupported23(tStatus2& status) override { return unsupported(status, 827); }
    // 24 to 37
    bool wantsBufferCountEvents() override { return bufferCountEvents.load(); }
    bool wantsFIFOErrorEvents() override { return fifoErrorEvents.load(); }
    void setBC_TCHandler(nQXVEXOP100::iOutputBC_TCHandler* handler, tStatus2& status) override {
        if (note("setBC_TCHandler", status)) bcHandler.store(handler);
    }
    void clearBC_TCHandler(tStatus2& status) override {
        if (note("clearBC_TCHandler", status)) bcHandler.store(nullptr);
    }
    bool readStatusBit23(tStatus2& status) override { return note("readStatusBit23", status) && statusBit23.load(); }
    std::uint32_t hasBufferCountTerminated() override { return bufferCountTerminated.load(); }
    void setGenericErrorHandler(nQXVEXOP100::iGenericErrorHandler* handler, tStatus2& status) override {
        if (note("setGenericErrorHandler", status))
            keepFirst(genericErrorHandler, handler, kGenericHandlerLine, status);
    }
    void clearGenericErrorHandler(tStatus2& status) override {
        if (note("clearGenericErrorHandler", status)) genericErrorHandler.store(nullptr);
    }
    void setUpdateHandler(nQXVEXOP100::iOutputUpdateHandler* handler, tStatus2& status) override {
        if (note("setUpdateHandler", status)) updateHandler.store(handler);
    }
    void clearUpdateHandler(tStatus2& status) override {
        if (note("clearUpdateHandler", status)) updateHandler.store(nullptr);
    }
    void setEventCallback(nQXVEXOP100::tOutputEventCallback* value, tStatus2& status) override {
        if (step(value != nullptr ? "setEventCallback" : "setEventCallback null", status)) callback.store(value);
    }
    nQXVEXOP100::iOutputFIFOPrimitive* getOutputFIFO() override { return fifo; }
    std::int32_t getStatusBit25Code() override { return statusBit25Code.load(); }
    void setTerminalSelections(const nQXVEXOP100::tOutputTimingControllerTerminals* value,
                               tStatus2& status) override {
        if (note("setTerminalSelections", status) && value != nullptr) terminals = *value;
    }
    // 38 to 40
    nQXVEXOP100::tOutputHardwareEventNotifier* getHardwareEventNotifier() override { return notifier; }
    void setSecondErrorHandler(nQXVEXOP100::iGenericErrorHandler* handler, tStatus2& status) override {
        if (note("setSecondErrorHandler", status)) keepFirst(secondErrorHandler, handler, kSecondHandlerLine, status);
    }
    void clearSecondErrorHandler(tStatus2& status) override {
        if (note("clearSecondErrorHandler", status)) secondErrorHandler.store(nullptr);
    }

private:
    bool note(const std::string& call, tStatus2& status) {
        if (status.isFatal()) return false;
        std::lock_guard<std::mutex> hold(lock_);
        calls_.push_back(call);
        return true;
    }
    // A recorded step that fails when a test named it.
    bool step(const std::string& call, tStatus2& status) {
        if (!note(call, status)) return false;
        if (call != failStep) return true;
        status.setCode(failCode, "qxtest", "fakeOutputTimingController", 1);
        return false;
    }
    std::uint32_t unsupported(tStatus2& status, std::uint32_t line) {
        if (status.isFatal()) return 0xFFFFFFFF;
        nQXQuarl000::tReportSource(kSourcePath).report(status, nQXQuarl000::nStatusCode::kActionNotSupported, line);
        return 0xFFFFFFFF;
    }
    template <class tHandler>
    static void keepFirst(std::atomic<tHandler*>& slot, tHandler* handler, std::uint32_t line, tStatus2& status) {
        tHandler* expected = nullptr;
        if (handler == nullptr || !slot.compare_exchange_strong(expected, handler))
            nQXQuarl000::tReportSource(kSourcePath).report(status, nQXQuarl000::nStatusCode::kInvalidArgument, line);
    }

    mutable std::mutex lock_;
    std::vector<std::string> calls_;
};

}  // namespace qxtest
