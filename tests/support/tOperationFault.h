// One armed failure for a test double: the call number `call` (1 for the first) of the operation
// named `operation` reports `code` and does nothing else. Every other call goes through.
#pragma once

#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>
#include <map>
#include <string>

namespace qxtest {

class tOperationFault {
public:
    void arm(std::string operation, std::uint32_t call, std::int32_t code) {
        operation_ = std::move(operation);
        call_ = call;
        code_ = code;
    }
    void disarm() { operation_.clear(); }

    // Counts the call (made on any status); true, after reporting the armed code from `source`, when it
    // is the armed one.
    bool strikes(const char* operation, nQXHLOG100::tStatus2& status, const nQXQuarl000::tReportSource& source) {
        const std::uint32_t n = ++calls_[operation];
        if (operation_ != operation || n != call_) return false;
        source.report(status, code_, n);
        return true;
    }
    // Calls of an operation so far.
    std::uint32_t calls(const std::string& operation) const {
        const auto found = calls_.find(operation);
        return found == calls_.end() ? 0 : found->second;
    }

private:
    std::string operation_;
    std::uint32_t call_ = 0;
    std::int32_t code_ = 0;
    std::map<std::string, std::uint32_t> calls_;
};

}  // namespace qxtest
