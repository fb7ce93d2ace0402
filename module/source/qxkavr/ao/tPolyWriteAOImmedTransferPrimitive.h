// Software-timed analog output that writes all DACs of one update as one batch: each DAC of the task
// queues its code, the last one writes the batch, then (when the settings request it and do not
// suppress it) the update source makes the DACs take them. Every DAC must be a poly-write DAC. Its
// life-cycle operations and the bank link are refused (-50256).
#pragma once

#include "broker/brokerClass.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/aoRefactor/iPolyWriteAO_DACPrimitive.h"
#include "source/qxkavr/ao/tBaseAOImmedTransferPrimitive.h"

#include <cstdint>

namespace nQXVEXOR100 {

struct tPolyWriteAOImmedTransferPrimitiveTraits {
    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/aoRefactor/tPolyWriteAOImmedTransferPrimitive"};
    // Report lines of kSource.
    static constexpr std::uint32_t kNoUpdateSourceLine = 84;
    static constexpr std::uint32_t kNoDACsLine = 89;
    static constexpr std::uint32_t kSecondWriteLine = 120;
    static constexpr std::uint32_t kCommitLine = 145, kArmLine = 154, kStartLine = 163, kStopLine = 172,
                                   kDisarmLine = 181, kUncommitLine = 190, kBankLine = 199;
};

class tPolyWriteAOImmedTransferPrimitive
    : public tBaseAOImmedTransferPrimitive<tPolyWriteAOImmedTransferPrimitiveTraits> {
    QX_BROKER_CLASS(tPolyWriteAOImmedTransferPrimitive, ::nQXVEXOR100::iAOImmedTransferPrimitive)

public:
    // The batch of an update could not grow: a report line of kSource besides the shared ones.
    static constexpr std::uint32_t kBatchLine = 96;

    tPolyWriteAOImmedTransferPrimitive();
    ~tPolyWriteAOImmedTransferPrimitive() override = default;

    // n updates from data; the time-out is not needed. Answers the updates written: one counts only
    // when every DAC queued its code and the batch was written. A DAC that is no poly-write DAC is
    // -89000 and nothing more is written; without DACs (or none in the task), or with updates
    // requested and no update source, -50004 and nothing is written.
    std::uint32_t write(std::uint32_t n, std::uint32_t timeout, const void* data, const void* extra,
                        tStatus2& status) override;
};

extern template class tBaseAOImmedTransferPrimitive<tPolyWriteAOImmedTransferPrimitiveTraits>;

}  // namespace nQXVEXOR100
