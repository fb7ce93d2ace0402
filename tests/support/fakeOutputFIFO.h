// Output FIFOs for tests of what uses one.
//
// tFakeOutputFIFO only notes what is asked of it, in order, answers the state bits a test sets,
// keeps the error handler it is given and fails the step a test names with the code it names. Each
// operation does nothing on an error status, as every FIFO does. The call record is guarded, so the
// deferred-level thread of a test (a notifier reading bit 26) may add to it while the test reads the
// handler; tests read `calls` once that thread has stopped.
//
// tFakeKDX3OutputFIFO is the chip's FIFO base as the output timing controller drives it: it notes
// the controller's steps (slots 23 to 27, clearIfNeeded, the error source's acknowledge, enable and
// disable) and fails the one a test names, while the error handler and the event callback keep the
// base's own behaviour over the dispatcher it is given (its source-13 record).
#pragma once

#include "source/qxkavp/kdx3/output/iOutputFIFOPrimitive.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputFIFOPrimitive.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qxtest {

class tFakeOutputFIFO : public nQXVEXOP100::iOutputFIFOPrimitive {
public:
    // Whole 16-bit samples are taken; `written` collects them.
    std::uint32_t write(const void* data, std::uint32_t byteCount, tStatus2& status) override {
        if (!note("write", status)) return 0;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        std::uint32_t done = 0;
        for (; done + 2 <= byteCount; done += 2)
            written.push_back(static_cast<std::uint16_t>(bytes[done] | (bytes[done + 1] << 8)));
        return done;
    }
    bool isFIFOState1(tStatus2& status) override { return note("isFIFOState1", status) && state1.load(); }
    bool isFIFOFull(tStatus2& status) override { return note("isFIFOFull", status) && full.load(); }
    bool isFIFOState2(tStatus2& status) override { return note("isFIFOState2", status) && state2.load(); }
    bool readStatusBit17(tStatus2& status) override { return note("bit17", status) && bit17.load(); }
    bool readStatusBit26(tStatus2& status) override { return note("bit26", status) && bit26.load(); }
    void clear(tStatus2& status) override { note("clear", status); }
    void clearIfNeeded(tStatus2& status) override { note("clearIfNeeded", status); }
    void unsupported10(tStatus2& status) override { note("unsupported10", status); }
    void unsupported11(tStatus2& status) override { note("unsupported11", status); }
    void unsupported12(tStatus2& status) override { note("unsupported12", status); }
    void unsupported13(tStatus2& status) override { note("unsupported13", status); }
    void unsupported14(tStatus2& status) override { note("unsupported14", status); }
    void unsupported15(tStatus2& status) override { note("unsupported15", status); }
    void unsupported16(tStatus2& status) override { note("unsupported16", status); }
    void setErrorHandler(iOutputErrorHandler* value, tStatus2& status) override {
        if (note("setErrorHandler", status)) errorHandler.store(value);
    }
    void clearErrorHandler(tStatus2& status) override {
        if (note("clearErrorHandler", status)) errorHandler.store(nullptr);
    }
    std::uint32_t reserved19(tStatus2& status) override { return note("reserved19", status), 0; }
    void acknowledgeErrorInterrupt(tStatus2& status) override { note("acknowledgeErrorInterrupt", status); }
    void enableErrorInterrupt(tStatus2& status) override { note("enableErrorInterrupt", status); }
    void disableErrorInterrupt(tStatus2& status) override { note("disableErrorInterrupt", status); }

    // The step that fails (by its name in the record) and its code.
    void failOn(const char* step, std::int32_t code) {
        std::lock_guard<std::mutex> guard(lock_);
        failing = step;
        failCode = code;
    }
    std::vector<std::string> recorded() const {
        std::lock_guard<std::mutex> guard(lock_);
        return calls;
    }

    std::vector<std::string> calls;  // the steps that ran on a clean status
    std::vector<std::uint16_t> written;
    std::atomic<iOutputErrorHandler*> errorHandler{nullptr};
    std::atomic<bool> state1{false};
    std::atomic<bool> full{false};
    std::atomic<bool> state2{false};
    std::atomic<bool> bit17{false};
    std::atomic<bool> bit26{false};

protected:
    bool note(const char* step, tStatus2& status) {
        if (status.isFatal()) return false;
        std::lock_guard<std::mutex> guard(lock_);
        calls.emplace_back(step);
        if (failing == step) {
            tStatus2::_setCode(&status, failCode, "qxvexork", "support/fakeOutputFIFO", 1, nullptr);
            return false;
        }
        return true;
    }

private:
    mutable std::mutex lock_;
    std::string failing;
    std::int32_t failCode = 0;
};

// The status the base is built with, constructed before it.
struct tFakeFIFOConstructionStatus {
    nQXHLOG100::tStatus2 constructionStatus;
};

class tFakeKDX3OutputFIFO : private tFakeFIFOConstructionStatus, public nQXVEXOP100::tKDX3OutputFIFOPrimitive {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    explicit tFakeKDX3OutputFIFO(nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher = nullptr)
        : tKDX3OutputFIFOPrimitive(nullptr, nullptr, dispatcher, constructionStatus) {}

    std::uint32_t write(const void*, std::uint32_t byteCount, tStatus2& status) override {
        return note("write", status) ? byteCount & ~1u : 0;
    }
    bool isFIFOState1(tStatus2& status) override { return note("isFIFOState1", status) && state1; }
    bool isFIFOFull(tStatus2& status) override { return note("isFIFOFull", status) && full; }
    bool isFIFOState2(tStatus2& status) override { return note("isFIFOState2", status) && state2; }
    bool readStatusBit17(tStatus2& status) override { return note("bit17", status) && bit17; }
    bool readStatusBit26(tStatus2& status) override { return note("bit26", status) && bit26; }
    void clear(tStatus2& status) override { note("clear", status); }
    void clearIfNeeded(tStatus2& status) override { note("clearIfNeeded", status); }
    void acknowledgeErrorInterrupt(tStatus2& status) override { note("acknowledgeErrorInterrupt", status); }
    void enableErrorInterrupt(tStatus2& status) override { note("enableErrorInterrupt", status); }
    void disableErrorInterrupt(tStatus2& status) override { note("disableErrorInterrupt", status); }
    void setSettingsPointer(const tSettings* settings, tStatus2& status) override {
        if (note("setSettingsPointer", status)) tKDX3OutputFIFOPrimitive::setSettingsPointer(settings, status);
    }
    void programFIFOMode(tStatus2& status) override { note("programFIFOMode", status); }
    void forgetCleared(tStatus2& status) override { note("forgetCleared", status); }
    void programChannelOrder(tStatus2& status) override { note("programChannelOrder", status); }
    void fillZeros(tStatus2& status) override { note("fillZeros", status); }

    // The step that fails (by its name in the record) and its code.
    void failOn(const char* step, std::int32_t code) {
        failing = step;
        failCode = code;
    }

    std::vector<std::string> calls;  // the steps that ran on a clean status
    // Told each step as it is noted, so that a test can interleave the steps with a register log.
    std::function<void(const std::string&)> listener;
    bool state1 = false, full = false, state2 = false, bit17 = false, bit26 = false;

private:
    bool note(const char* step, tStatus2& status) {
        if (status.isFatal()) return false;
        calls.emplace_back(step);
        if (listener) listener(step);
        if (failing != step) return true;
        tStatus2::_setCode(&status, failCode, "qxvexork", "support/fakeOutputFIFO", 1, nullptr);
        return false;
    }

    std::string failing;
    std::int32_t failCode = 0;
};

}  // namespace qxtest
