// Software-timed analog output that writes all DACs of one update as one batch: each DAC of the task
// queues its code, the last one writes the batch, then (when the settings request it and do not
// suppress it) the update source makes the DACs take them. Every DAC must be a poly-write DAC. Its
// life-cycle operations and the bank link are refused (-50256).
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/aoRefactor/iPolyWriteAO_DACPrimitive.h"
#include "source/qxkavr/ao/iAOImmedTransferPrimitive.h"

#include <cstdint>

namespace nQXVEXOR100 {

class tPolyWriteAOImmedTransferPrimitive : public iAOImmedTransferPrimitive {
    QX_BROKER_CLASS(tPolyWriteAOImmedTransferPrimitive, ::nQXVEXOR100::iAOImmedTransferPrimitive)

public:
    // Report lines of the source "qxkavr/aoRefactor/tPolyWriteAOImmedTransferPrimitive".
    static constexpr std::uint32_t kNoUpdateSourceLine = 84;
    static constexpr std::uint32_t kNoDACsLine = 89;
    static constexpr std::uint32_t kBatchLine = 96;
    static constexpr std::uint32_t kSecondWriteLine = 120;
    static constexpr std::uint32_t kCommitLine = 145, kArmLine = 154, kStartLine = 163, kStopLine = 172,
                                   kDisarmLine = 181, kUncommitLine = 190, kBankLine = 199;

    tPolyWriteAOImmedTransferPrimitive();
    ~tPolyWriteAOImmedTransferPrimitive() override = default;

    // n updates from data; the time-out is not needed. Answers the updates written: one counts only
    // when every DAC queued its code and the batch was written. A DAC that is no poly-write DAC is
    // -89000 and nothing more is written; without DACs (or none in the task), or with updates
    // requested and no update source, -50004 and nothing is written.
    std::uint32_t write(std::uint32_t n, std::uint32_t timeout, const void* data, const void* extra,
                        tStatus2& status) override;
    std::uint32_t writeSecond(std::uint32_t n, std::uint32_t timeout, const void* data, const void* extra,
                              tStatus2& status) override;
    void setSettings(const tAOImmedTransferConfig& config, tStatus2& status) override;
    void commit(tStatus2& status) override;
    void arm(tStatus2& status) override;
    void start(tStatus2& status) override;
    void stop(tStatus2& status) override;
    void disarm(tStatus2& status) override;
    void uncommit(tStatus2& status) override;
    void setMultiDACPrimitive(nQXVEXOP100::tMultiAO_DACPrimitive* dacs, tStatus2& status) override;
    void setAOBankPrimitive(nQXVEXOP100::tAOBankPrimitive* bank, tStatus2& status) override;
    void setUpdateSource(iAOUpdateSource* source, tStatus2& status) override;

    const tAOImmedTransferConfig& getConfig() const { return config_; }
    nQXVEXOP100::tMultiAO_DACPrimitive* getDACs() const { return dacs_; }

private:
    tAOImmedTransferConfig config_;
    nQXVEXOP100::tMultiAO_DACPrimitive* dacs_; // not owned
    iAOUpdateSource* updateSource_;            // not owned
};

} // namespace nQXVEXOR100
