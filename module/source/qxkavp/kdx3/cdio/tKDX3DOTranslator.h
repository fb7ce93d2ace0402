// The digital-output block's translator, for the correlated-output timing controller and the CDO
// FIFO: its three trigger-select groups from settings values (through the DO enum translators), its
// output-control word and the code of its Status_1 bit 25. Owns nothing; the CDIO subsystem builds it.
#pragma once

#include "qxkdx3/tKDX3DOHelper.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTranslator.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3DOTranslator : public iKDX3OutputTranslator {
public:
    // Stores the helper; an operation that needs it while it (or its map) is null reports -50004.
    explicit tKDX3DOTranslator(nQXKDX3100::tKDX3DOHelper* helper);
    ~tKDX3DOTranslator() override;
    tKDX3DOTranslator(const tKDX3DOTranslator&) = delete;
    tKDX3DOTranslator& operator=(const tKDX3DOTranslator&) = delete;

    // The DO helper's reset: the block has nothing to clear.
    void reset(tStatus2& status) override;
    // In each group the source and polarity are translated first; a refused value leaves the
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

    nQXKDX3100::tKDX3DOHelper* getDOHelper() const { return helper_; }

private:
    nQXKDX3100::tKDX3DOHelper* helperOrReport(tStatus2& status) const;

    nQXKDX3100::tKDX3DOHelper* helper_;  // not owned
};

}  // namespace nQXVEXOP100
