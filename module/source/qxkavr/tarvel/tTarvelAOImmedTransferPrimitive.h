// Software-timed analog output on the Tarvel boards: for each update it writes the DAC codes, writes
// the bank mask to the task's AO bank, and waits until the masked bits of the word the FPGA pushes
// into status-push group 0 have all toggled, the acknowledgement of that update. One time budget
// covers the whole write.
//
// Each write takes the value it waits for from the pushed word as it stands before its first update,
// so that an acknowledgement that came after an earlier write gave up cannot pass for the next one.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/tarvel/tAOBankPrimitive.h"
#include "source/qxkavp/tarvel/tTarvelStatusPushHelper.h"
#include "source/qxkavr/ao/iAOImmedTransferPrimitive.h"

#include <cstdint>

namespace nQXVEXOR100 {

class tTarvelAOImmedTransferPrimitive : public iAOImmedTransferPrimitive {
    QX_BROKER_CLASS(tTarvelAOImmedTransferPrimitive, ::nQXVEXOR100::iAOImmedTransferPrimitive)

public:
    // Report lines of the source "qxkavr/tarvel/tTarvelAOImmedTransferPrimitive".
    static constexpr std::uint32_t kNotLinkedLine = 100;
    static constexpr std::uint32_t kTimedOutLine = 121;
    static constexpr std::uint32_t kSecondWriteLine = 133;
    static constexpr std::uint32_t kNoBankLine = 150;
    static constexpr std::uint32_t kArmLine = 184, kStartLine = 193, kStopLine = 202, kDisarmLine = 211;

    tTarvelAOImmedTransferPrimitive();
    // Deletes the acknowledgement watcher.
    ~tTarvelAOImmedTransferPrimitive() override;
    tTarvelAOImmedTransferPrimitive(const tTarvelAOImmedTransferPrimitive&) = delete;
    tTarvelAOImmedTransferPrimitive& operator=(const tTarvelAOImmedTransferPrimitive&) = delete;

    // n updates within timeout milliseconds; answers the updates acknowledged. An update whose
    // acknowledgement did not come within the budget is not counted: -200474, and nothing more is
    // written. One that came counts, even when the budget ran out meanwhile. Without DACs, bank or a
    // commit before: -50004, nothing written.
    std::uint32_t write(std::uint32_t n, std::uint32_t timeout, const void* data, const void* extra,
                        tStatus2& status) override;
    std::uint32_t writeSecond(std::uint32_t n, std::uint32_t timeout, const void* data, const void* extra,
                              tStatus2& status) override;
    void setSettings(const tAOImmedTransferConfig& config, tStatus2& status) override;
    // Makes the watcher over the bank's pushed word at the first commit (kept across uncommits), and
    // sets its mask. Without a bank: -50004.
    void commit(tStatus2& status) override;
    void arm(tStatus2& status) override;
    void start(tStatus2& status) override;
    void stop(tStatus2& status) override;
    void disarm(tStatus2& status) override;
    void uncommit(tStatus2& status) override;
    void setMultiDACPrimitive(nQXVEXOP100::tMultiAO_DACPrimitive* dacs, tStatus2& status) override;
    void setAOBankPrimitive(nQXVEXOP100::tAOBankPrimitive* bank, tStatus2& status) override;
    void setUpdateSource(iAOUpdateSource* source, tStatus2& status) override;

    const nQXVEXOP100::tTarvelStatusPushHelper* getWatcher() const { return watcher_; }
    std::uint16_t getBankMask() const { return bankMask_; }

private:
    // The value the next acknowledgement leaves under the mask: every masked bit of the word toggled.
    void expectNextToggle();

    tAOImmedTransferConfig config_;
    nQXVEXOP100::tMultiAO_DACPrimitive* dacs_;       // not owned
    iAOUpdateSource* updateSource_;                  // not owned, never used
    nQXVEXOP100::tAOBankPrimitive* bank_;            // not owned
    nQXVEXOP100::tTarvelStatusPushHelper* watcher_;  // owned
    std::uint16_t bankMask_;
};

}  // namespace nQXVEXOR100
