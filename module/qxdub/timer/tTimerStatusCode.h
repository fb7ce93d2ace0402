// The int32 code a timer operation works on: the caller's, or a local one starting at 0 when the
// caller passes null (its errors are then dropped). Codes are stored by the merge rule.
#pragma once

#include "qxquarl/status/tMergeRule.h"

#include <cstdint>

class tTimerStatusCode {
public:
    explicit tTimerStatusCode(std::int32_t* status) : code_(status != nullptr ? status : &local_) {}
    tTimerStatusCode(const tTimerStatusCode&) = delete;
    tTimerStatusCode& operator=(const tTimerStatusCode&) = delete;

    std::int32_t* get() const { return code_; }
    bool holdsError() const { return *code_ < 0; }
    void set(std::int32_t code) {
        if (nQXQuarl000::mayStoreCode(*code_, code)) *code_ = code;
    }

private:
    std::int32_t local_ = 0;
    std::int32_t* code_;
};
