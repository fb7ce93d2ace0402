// Software-timed analog output that writes each DAC with its own register write: for every update,
// each DAC of the task in order takes its code, then (when the settings request it and do not
// suppress it) the update source makes the DACs take them. Its life-cycle operations and the bank
// link are refused (-50256): the supervisor's commit and uncommit do not take part without a bank.
#pragma once

#include "broker/brokerClass.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavr/ao/tBaseAOImmedTransferPrimitive.h"

#include <cstdint>

namespace nQXVEXOR100 {

struct tAOImmedTransferPrimitiveTraits {
    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/aoRefactor/tAOImmedTransferPrimitive"};
    // Report lines of kSource.
    static constexpr std::uint32_t kNoUpdateSourceLine = 80;
    static constexpr std::uint32_t kNoDACsLine = 85;
    static constexpr std::uint32_t kSecondWriteLine = 106;
    static constexpr std::uint32_t kCommitLine = 131, kArmLine = 140, kStartLine = 149, kStopLine = 158,
                                   kDisarmLine = 167, kUncommitLine = 176, kBankLine = 195;
};

class tAOImmedTransferPrimitive : public tBaseAOImmedTransferPrimitive<tAOImmedTransferPrimitiveTraits> {
    QX_BROKER_CLASS(tAOImmedTransferPrimitive, ::nQXVEXOR100::iAOImmedTransferPrimitive)

public:
    tAOImmedTransferPrimitive();
    ~tAOImmedTransferPrimitive() override = default;

    // n updates from data; the time-out is not needed (nothing waits). Answers the updates written: an
    // update during which an error arose is not counted, and no later one is written. Without DACs, or
    // with updates requested and no update source, -50004 and nothing is written.
    std::uint32_t write(std::uint32_t n, std::uint32_t timeout, const void* data, const void* extra,
                        tStatus2& status) override;
};

extern template class tBaseAOImmedTransferPrimitive<tAOImmedTransferPrimitiveTraits>;

}  // namespace nQXVEXOR100
