// An output-block translator that notes each call with its arguments ("select1(33,1,1)"), in order,
// hands each note to an optional listener (so that a test can interleave it with the register log),
// answers the Status_1 bit 25 code a test sets and fails the call a test names with the code it names.
// Each operation that takes a status does nothing on an error status, as every translator does.
#pragma once

#include "support/tOperationFault.h"

#include "source/qxkavp/kdx3/output/iKDX3OutputTranslator.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qxtest {

class tFakeOutputTranslator : public nQXVEXOP100::iKDX3OutputTranslator {
public:
    void reset(tStatus2& status) override { note(status, "reset"); }
    void programTriggerSelect0(std::uint32_t source, std::uint32_t polarity, tStatus2& status) override {
        note(status, "select0(" + std::to_string(source) + "," + std::to_string(polarity) + ")");
    }
    void programTriggerSelect1(std::uint32_t source, std::uint32_t polarity, std::uint32_t third,
                               tStatus2& status) override {
        note(status, "select1(" + std::to_string(source) + "," + std::to_string(polarity) + "," +
                         std::to_string(third) + ")");
    }
    void programTriggerSelect2(std::uint32_t source, std::uint32_t polarity, tStatus2& status) override {
        note(status, "select2(" + std::to_string(source) + "," + std::to_string(polarity) + ")");
    }
    void writeOutputControlValue(std::uint32_t value, tStatus2& status) override {
        note(status, "outputControl(" + std::to_string(value) + ")");
    }
    void clearTriggerSelect2(tStatus2& status) override { note(status, "clear2"); }
    void setTriggerSelect0Enable(std::uint32_t flag, tStatus2& status) override {
        note(status, "enable0(" + std::to_string(flag) + ")");
    }
    void clearTriggerSelect1(tStatus2& status) override { note(status, "clear1"); }
    void flushTriggerSelect(tStatus2& status) override { note(status, "flushSelect"); }
    std::int32_t getStatusBit25Code() override { return statusBit25Code; }

    std::vector<std::string> calls;
    std::function<void(const std::string&)> listener;
    std::int32_t statusBit25Code = -200018;
    // Armed with the call's name as noted up to its "(" ("select1", "reset").
    tOperationFault fault;

private:
    bool note(tStatus2& status, const std::string& call) {
        if (status.isFatal()) return false;
        if (fault.strikes(call.substr(0, call.find('(')).c_str(), status, kSource)) return false;
        calls.push_back(call);
        if (listener) listener(call);
        return true;
    }

    static constexpr nQXQuarl000::tReportSource kSource{"support/fakeOutputTranslator"};
};

}  // namespace qxtest
