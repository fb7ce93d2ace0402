// A commit strategy that records every call (address, length, bytes) and can fail at a chosen call.
#pragma once

#include "source/qxkavp/iMemoryCommitStrategy.h"

#include "qxquarl/status/tReportSource.h"

#include <cstdint>
#include <vector>

namespace qxtest {

class tRecordingCommitStrategy : public nQXVEXOP100::iMemoryCommitStrategy {
public:
    struct tCall {
        std::uint32_t address;
        std::uint32_t length;
        std::vector<std::uint8_t> bytes;
        bool operator==(const tCall&) const = default;
    };

    // The call (0 for the first) that reports failCode instead of succeeding; -1: none fails.
    int failAt = -1;
    std::int32_t failCode = -50152;
    std::vector<tCall> calls;

    void commit(const std::uint8_t* begin, const std::uint8_t* end, std::uint32_t address, std::uint32_t length,
                nQXQuarl000::tStatusRef status) override {
        if (status.isFatal()) return;
        const bool fails = failAt == static_cast<int>(calls.size());
        calls.push_back({address, length, {begin, end}});
        constexpr nQXQuarl000::tReportSource kSource("tests/support/tRecordingCommitStrategy");
        if (fails) kSource.report(status, failCode, 1);
    }
};

}  // namespace qxtest
