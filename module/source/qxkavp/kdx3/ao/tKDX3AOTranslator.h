// The analog-output block's translator, for the output timing controller and the AO FIFO: its reset,
// its three trigger-select groups from settings values (through the AO enum translators), its
// output-control word and the code of its Status_1 bit 25. Owns nothing; the AO subsystem builds it.
#pragma once

#include "qxkdx3/tKDX3AOHelper.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTranslator.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3AOTranslator : public iKDX3OutputTranslator {
public:
    // Stores the helper; an operation that needs it while it (or its map) is null reports -50004.
    explicit tKDX3AOTranslator(nQXKDX3100::tKDX3AOHelper* helper);
    ~tKDX3AOTranslator() override;
    tKDX3AOTranslator(const tKDX3AOTranslator&) = delete;
    tKDX3AOTranslator& operator=(const tKDX3AOTranslator&) = delete;

    void reset(tStatus2& status) override;
    // In each group the polarity is translated before the source; a refused value leaves the
    // translator's -50150 and skips the helper.
    void programTriggerSelect0(std::uint32_t source, std::uint32_t polarity, tStatus2& status) override;
    void programTriggerSelect1(std::uint32_t source, std::uint32_t polarity, std::uint32_t third,
                               tStatus2& status) override;
    void programTriggerSelect2(std::uint32_t source, std::uint32_t polarity, tStatus2& status) override;
    void writeOutputControlValue(std::uint32_t value, tStatus2& status) override;
    void clearTriggerSelect2(tStatus2& status) override;
    void setTriggerSelect0Enable(std::uint32_t flag, tStatus2& status) override;
    void clearTriggerSelect1(tStatus2& status) override;
    void flushTriggerSelect(tStatus2& status) override;
    std::int32_t getStatusBit25Code() override;

    nQXKDX3100::tKDX3AOHelper* getHelper() const { return helper_; }

private:
    // The helper, or null after -50004.
    nQXKDX3100::tKDX3AOHelper* helperOrReport(tStatus2& status) const;

    nQXKDX3100::tKDX3AOHelper* helper_;  // not owned
};

}  // namespace nQXVEXOP100
