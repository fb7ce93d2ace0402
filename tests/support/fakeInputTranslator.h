// A block translator that notes each call with its arguments ("select0(31,1,0)"), in order, and
// keeps the handler pairs of sources 13 and 8. Each operation that takes a status does nothing on an
// error status; the disable and clear operations also take a null one, as the interface says.
#pragma once

#include "source/qxkavp/kdx3/ai/iKDX3InputTranslator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {

// Turns the calls made on an input translator into text that a test can compare, without touching
// a device. Operations that take a status go through note or noteAlways, and their result tells
// the handler setters and clearers whether to change the stored pair. The status is only read
// here, never set, so no call fails by itself. Nothing locks the record or the pairs, so a test
// that uses a second thread must let it finish before reading them.
class tFakeInputTranslator : public nQXVEXOP100::iKDX3InputTranslator {
public:
    void reset(tStatus2& status) override { note(status, "reset"); }
    void programDataWidth(const tDataFormat* format, tStatus2& status) override {
        // A null format is recorded as "width(0)", the same text as a format whose sampleWidth is
        // 0.
        const std::uint32_t width = format != nullptr ? format->sampleWidth : 0;
        note(status, std::string("width(").append(std::to_string(width)).append(1, ')'));
    }
    // The comma operator records the call first and then yields 0, so the result is 0 on a good
    // status and on an error status alike.
    std::uint16_t readFIFOData16(tStatus2& status) override { return note(status, "read16"), 0; }
    std::uint32_t readFIFOData32(tStatus2& status) override { return note(status, "read32"), 0; }
    void programTriggerSelect2(std::int32_t source, std::int32_t polarity, tStatus2& status) override {
        note(status, std::string("select2").append(args(source, polarity)));
    }
    void programTriggerSelect0(std::int32_t source, std::int32_t polarity, bool edge, tStatus2& status) override {
        note(status, std::string("select0").append(args(source, polarity, edge)));
    }
    void programTriggerSelect1(std::int32_t source, std::int32_t polarity, bool edge, tStatus2& status) override {
        note(status, std::string("select1").append(args(source, polarity, edge)));
    }
    void programTriggerSelect3(std::int32_t source, std::int32_t polarity, tStatus2& status) override {
        note(status, std::string("select3").append(args(source, polarity)));
    }
    void programTriggerSelectReg2Group2(std::int32_t source, std::int32_t polarity, bool flag,
                                        tStatus2& status) override {
        note(status, std::string("select2group2").append(args(source, polarity, flag)));
    }
    void setDataModeBit7(bool value, tStatus2& status) override { note(status, value ? "bit7(1)" : "bit7(0)"); }
    // The two code getters take no status and leave no entry in the record; they answer whatever
    // the fields hold at that moment.
    std::int32_t getOverrunErrorCode() override { return overrunCode; }
    std::int32_t getScanOverrunErrorCode() override { return scanOverrunCode; }
    void setSource13Handlers(tPrimary* primary, tSecondary* secondary, tStatus2& status) override {
        // The record holds only "set13", so a test checks the pointers through source13. A second
        // set replaces the first pair without an error.
        if (note(status, "set13")) source13 = {primary, secondary};
    }
    void enableSource13(tStatus2& status) override { note(status, "enable13"); }
    void disableSource13(tStatus2* status) override { noteAlways(status, "disable13"); }
    void acknowledgeSource13(tStatus2& status) override { note(status, "ack13"); }
    void clearSource13Handlers(tPrimary*, tSecondary*, tStatus2* status) override {
        // The pointers passed in are ignored: both halves of the pair become null whichever
        // handlers the caller names.
        if (noteAlways(status, "clear13")) source13 = {};
    }
    void setSource8Handlers(tPrimary* primary, tSecondary* secondary, tStatus2& status) override {
        if (note(status, "set8")) source8 = {primary, secondary};
    }
    void enableSource8(tStatus2& status) override { note(status, "enable8"); }
    void disableSource8(tStatus2* status) override { noteAlways(status, "disable8"); }
    void acknowledgeSource8(tStatus2& status) override { note(status, "ack8"); }
    void clearSource8Handlers(tPrimary*, tSecondary*, tStatus2* status) override {
        if (noteAlways(status, "clear8")) source8 = {};
    }

    struct tPair {
        tPrimary* primary = nullptr;
        tSecondary* secondary = nullptr;
    };
    std::vector<std::string> calls;
    tPair source13, source8;
    std::int32_t overrunCode = -200019;
    std::int32_t scanOverrunCode = -201319;

private:
    static std::string args(std::int32_t a, std::int32_t b) {
        std::string text(1, '(');
        text.append(std::to_string(a)).append(1, ',').append(std::to_string(b)).append(1, ')');
        return text;
    }
    static std::string args(std::int32_t a, std::int32_t b, bool c) {
        std::string text = args(a, b);
        // Inserts before the closing bracket: "(31,1)" has size 6, so ",0" goes in at index 5 and
        // gives "(31,1,0)".
        text.insert(text.size() - 1, c ? ",1" : ",0");
        return text;
    }
    bool note(tStatus2& status, const std::string& call) {
        if (status.isFatal()) return false;
        calls.push_back(call);
        return true;
    }
    bool noteAlways(tStatus2* status, const std::string& call) {
        // The null test must come first, since a null status counts as no error and the call is
        // still recorded.
        if (status != nullptr && status->isFatal()) return false;
        calls.push_back(call);
        return true;
    }
};

}  // namespace qxtest
