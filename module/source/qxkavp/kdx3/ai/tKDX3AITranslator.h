// The analog-input block's translator, as the Zenk, Tarvel and Solvander boards use it: the block's
// trigger selects, data mode and data-FIFO register through the block's programming helper, and its
// own interrupt sources 13 and 8 through the records and controllers of the block's dispatcher.
// Owns nothing; the analog-input subsystem builds it and deletes it.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptDispatcher.h"
#include "qxkdx3/tKDX3AIHelper.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/ai/tKDX3InputTranslatorSources.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3AITranslator : public tKDX3InputTranslatorSources<nQXKDX3100::tKDX3AIInterruptDispatcher> {
public:
    // Stores both; no status, no hardware access. An operation that needs one that is null reports
    // -50004 and does nothing.
    tKDX3AITranslator(nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher, nQXKDX3100::tKDX3AIHelper* aiProgrammer);
    ~tKDX3AITranslator() override;
    tKDX3AITranslator(const tKDX3AITranslator&) = delete;
    tKDX3AITranslator& operator=(const tKDX3AITranslator&) = delete;

    void reset(tStatus2& status) override;
    // Width 2 clears bit 8 of the data-mode register, width 4 sets it; any other width (or no record)
    // writes nothing and reports -50003 (-50004).
    void programDataWidth(const tDataFormat* format, tStatus2& status) override;
    std::uint16_t readFIFOData16(tStatus2& status) override;
    std::uint32_t readFIFOData32(tStatus2& status) override;
    void programTriggerSelect2(std::int32_t source, std::int32_t polarity, tStatus2& status) override;
    void programTriggerSelect0(std::int32_t source, std::int32_t polarity, bool edge, tStatus2& status) override;
    void programTriggerSelect1(std::int32_t source, std::int32_t polarity, bool edge, tStatus2& status) override;
    void programTriggerSelect3(std::int32_t source, std::int32_t polarity, tStatus2& status) override;
    void programTriggerSelectReg2Group2(std::int32_t source, std::int32_t polarity, bool flag,
                                        tStatus2& status) override;
    void setDataModeBit7(bool value, tStatus2& status) override;
    std::int32_t getOverrunErrorCode() override;
    std::int32_t getScanOverrunErrorCode() override;

protected:
    // The helper, or null after -50004 at the line of the given source file.
    nQXKDX3100::tKDX3AIHelper* programmerOrReport(const nQXQuarl000::tReportSource& file, std::uint32_t line,
                                                  tStatus2& status) const;
    // The start of a data-width programming: nothing on an error status; -50004 from the file at
    // noProgrammerLine without a programmer, at noFormatLine without a format. The programmer, or
    // null when nothing may be programmed.
    nQXKDX3100::tKDX3AIHelper* widthProgrammer(const tDataFormat* format, const nQXQuarl000::tReportSource& file,
                                               std::uint32_t noProgrammerLine, std::uint32_t noFormatLine,
                                               tStatus2& status) const;
    // Bit 8 of the data-mode register takes the value (set: 4-byte samples) and the register is flushed
    // when that changed it, then the block.
    void programWidthBit(nQXKDX3100::tKDX3AIHelper& programmer, bool set, tStatus2& status);

    nQXKDX3100::tKDX3AIHelper* aiProgrammer_;  // not owned
};

}  // namespace nQXVEXOP100
