// An input FIFO that only notes what its timing controller asks of it, in order, and fails the life-
// cycle step a test names with the code it names. Each operation does nothing on an error status, as
// every FIFO does.
#pragma once

#include "source/qxkavp/kdx3/input/iInputFIFOPrimitive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {

class tFakeInputFIFO : public nQXVEXOP100::iInputFIFOPrimitive {
public:
    std::uint32_t isEmpty(tStatus2& status) override { return note("isEmpty", status) ? empty : 0; }
    std::uint32_t readStatusBit14(tStatus2& status) override { return note("bit14", status), 0; }
    std::uint32_t readStatusBit13(tStatus2& status) override { return note("bit13", status), 0; }
    std::uint32_t readStatusBit1(tStatus2& status) override { return note("bit1", status), 0; }
    void clear(tStatus2& status) override { note("clear", status); }
    std::uint16_t readData16(tStatus2& status) override { return note("read16", status), 0; }
    std::uint32_t readData32(tStatus2& status) override { return note("read32", status), 0; }
    void unsupported9(tStatus2& status) override { note("unsupported9", status); }
    void setDataFormat(const tDataFormat* value, tStatus2& status) override {
        if (note("setDataFormat", status)) format = value;
    }
    void commit(tStatus2& status) override { note("commit", status); }
    void arm(tStatus2& status) override { note("arm", status); }
    void disarm(tStatus2& status) override { note("disarm", status); }
    void uncommit(tStatus2& status) override { note("uncommit", status); }
    void setOverflowHandler(iInputOverflowHandler* value, tStatus2& status) override {
        if (note("setOverflowHandler", status)) overflowHandler = value;
    }
    void clearOverflowHandler(tStatus2& status) override {
        if (note("clearOverflowHandler", status)) overflowHandler = nullptr;
    }
    void setGenericErrorHandler(nQXVEXOP100::iGenericErrorHandler*, tStatus2& status) override {
        note("setGenericErrorHandler", status);
    }
    void clearGenericErrorHandler(tStatus2& status) override { note("clearGenericErrorHandler", status); }

    // The step that fails (by its name in the log) and its code.
    void failOn(const char* step, std::int32_t code) {
        failing = step;
        failCode = code;
    }

    std::vector<std::string> calls;  // the steps that ran on a clean status
    const tDataFormat* format = nullptr;
    iInputOverflowHandler* overflowHandler = nullptr;
    std::uint32_t empty = 1;
    std::string failing;
    std::int32_t failCode = 0;

private:
    bool note(const char* step, tStatus2& status) {
        if (status.isFatal()) return false;
        calls.emplace_back(step);
        if (failing == step) {
            tStatus2::_setCode(&status, failCode, "qxvexork", "support/fakeInputFIFO", 1, nullptr);
            return false;
        }
        return true;
    }
};

}  // namespace qxtest
