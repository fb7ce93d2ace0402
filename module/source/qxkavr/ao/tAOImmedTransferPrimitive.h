// Software-timed analog output that writes each DAC with its own register write: for every update,
// each DAC of the task in order takes its code, then (when the settings request it and do not
// suppress it) the update source makes the DACs take them. Its life-cycle operations and the bank
// link are refused (-50256): the supervisor's commit and uncommit do not take part without a bank.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavr/ao/iAOImmedTransferPrimitive.h"

#include <cstdint>

namespace nQXVEXOR100 {

class tAOImmedTransferPrimitive : public iAOImmedTransferPrimitive {
    QX_BROKER_CLASS(tAOImmedTransferPrimitive, ::nQXVEXOR100::iAOImmedTransferPrimitive)

public:
    // Report lines of the source "qxkavr/aoRefactor/tAOImmedTransferPrimitive".
    static constexpr std::uint32_t kNoUpdateSourceLine = 80;
    static constexpr std::uint32_t kNoDACsLine = 85;
    static constexpr std::uint32_t kSecondWriteLine = 106;
    static constexpr std::uint32_t kCommitLine = 131, kArmLine = 140, kStartLine = 149, kStopLine = 158,
                                   kDisarmLine = 167, kUncommitLine = 176, kBankLine = 195;

    tAOImmedTransferPrimitive();
    ~tAOImmedTransferPrimitive() override = default;

    // n updates from data; the time-out is not needed (nothing waits). Answers the updates written: an
    // update during which an error arose is not counted, and no later one is written. Without DACs, or
    // with updates requested and no update source, -50004 and nothing is written.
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
