// The digital-input block's translator, for the input timing controller and the CDI FIFO: the
// block's trigger selects and DMA-select bit 7 through the DI helper, its data-FIFO register, and
// its own interrupt sources 13 and 8 through the records and controllers of the DI dispatcher.
// Owns nothing; the CDIO subsystem builds it and deletes it.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3DIInterruptDispatcher.h"
#include "qxkdx3/tKDX3DIHelper.h"
#include "source/qxkavp/kdx3/ai/tKDX3InputTranslatorSources.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3DITranslator : public tKDX3InputTranslatorSources<nQXKDX3100::tKDX3DIInterruptDispatcher> {
public:
    // Stores both; nothing fails. An operation that needs one that is null reports -50004 and does
    // nothing.
    tKDX3DITranslator(nQXKDX3100::tKDX3DIInterruptDispatcher* dispatcher, nQXKDX3100::tKDX3DIHelper* diHelper,
                      tStatus2& status);
    ~tKDX3DITranslator() override;
    tKDX3DITranslator(const tKDX3DITranslator&) = delete;
    tKDX3DITranslator& operator=(const tKDX3DITranslator&) = delete;

    void reset(tStatus2& status) override;
    // The sample width is the port primitive's (DI_Mode bits 12-15): nothing here.
    void programDataWidth(const tDataFormat* format, tStatus2& status) override;
    std::uint16_t readFIFOData16(tStatus2& status) override;
    std::uint32_t readFIFOData32(tStatus2& status) override;
    void programTriggerSelect2(std::int32_t source, std::int32_t polarity, tStatus2& status) override;
    void programTriggerSelect0(std::int32_t source, std::int32_t polarity, bool edge, tStatus2& status) override;
    void programTriggerSelect1(std::int32_t source, std::int32_t polarity, bool edge, tStatus2& status) override;
    void programTriggerSelect3(std::int32_t source, std::int32_t polarity, tStatus2& status) override;
    // The DI block has no second group in its second register: nothing here.
    void programTriggerSelectReg2Group2(std::int32_t source, std::int32_t polarity, bool flag,
                                        tStatus2& status) override;
    void setDataModeBit7(bool value, tStatus2& status) override;
    std::int32_t getOverrunErrorCode() override;
    std::int32_t getScanOverrunErrorCode() override;

private:
    nQXKDX3100::tKDX3DIHelper* helperOrReport(tStatus2& status) const;

    nQXKDX3100::tKDX3DIHelper* diHelper_;  // not owned
};

}  // namespace nQXVEXOP100
