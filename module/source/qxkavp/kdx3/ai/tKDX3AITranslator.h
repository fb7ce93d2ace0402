// The analog-input block's translator, as the Zenk, Tarvel and Solvander boards use it: the block's
// trigger selects, data mode and data-FIFO register through the block's programming helper, and its
// own interrupt sources 13 and 8 through the records and controllers of the block's dispatcher.
// Owns nothing; the analog-input subsystem builds it and deletes it.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptDispatcher.h"
#include "qxkdx3/tKDX3AIHelper.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/ai/tKDX3InputTranslatorBody.h"
#include "vexory/qxkavp/kdx3/input/inputEnumTranslators.gen.h"

#include <cstdint>

namespace nQXVEXOP100 {

// What the analog-input block gives the shared translator body.
struct tKDX3AITranslatorTraits {
    using tDispatcher = nQXKDX3100::tKDX3AIInterruptDispatcher;
    using tHelper = nQXKDX3100::tKDX3AIHelper;
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/ai/tKDX3AITranslator"};
    static constexpr std::uint32_t kNoHelperLine = 47;
    static constexpr std::uint32_t kNoRecordLine = 55;
    static constexpr nInputTriggerSelectSteps::tEnumTranslator polarity = inputEnumTranslator09;
    static constexpr nInputTriggerSelectSteps::tEnumTranslator group0Source = inputEnumTranslator27;
    static constexpr nInputTriggerSelectSteps::tEnumTranslator group1Source = inputEnumTranslator24;
    static constexpr nInputTriggerSelectSteps::tEnumTranslator group2Source = inputEnumTranslator21;
    static constexpr nInputTriggerSelectSteps::tEnumTranslator group3Source = inputEnumTranslator17;
    static auto& bit7Register(nQXKDX3100::tAI& map) { return map.AI_Data_Mode_Register; }
    static constexpr std::int32_t kOverrunCode = nQXQuarl000::nStatusCode::kAIOverrun;
    static constexpr std::int32_t kScanOverrunCode = nQXQuarl000::nStatusCode::kAIScanOverrun;
};

class tKDX3AITranslator : public tKDX3InputTranslatorBody<tKDX3AITranslatorTraits> {
public:
    // Stores both; no status, no hardware access. An operation that needs one that is null reports
    // -50004 and does nothing.
    tKDX3AITranslator(nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher, nQXKDX3100::tKDX3AIHelper* aiProgrammer);
    ~tKDX3AITranslator() override;

    // Width 2 clears bit 8 of the data-mode register, width 4 sets it; any other width (or no record)
    // writes nothing and reports -50003 (-50004).
    void programDataWidth(const tDataFormat* format, tStatus2& status) override;
    std::uint16_t readFIFOData16(tStatus2& status) override;
    std::uint32_t readFIFOData32(tStatus2& status) override;
    // Group 2 of the second trigger-select register; its sources translate as group 3's.
    void programTriggerSelectReg2Group2(std::int32_t source, std::int32_t polarity, bool flag,
                                        tStatus2& status) override;

protected:
    // The start of a data-width programming: nothing on an error status; -50004 from the file at
    // noProgrammerLine without a programmer, at noFormatLine without a format. The programmer, or
    // null when nothing may be programmed.
    nQXKDX3100::tKDX3AIHelper* widthProgrammer(const tDataFormat* format, const nQXQuarl000::tReportSource& file,
                                               std::uint32_t noProgrammerLine, std::uint32_t noFormatLine,
                                               tStatus2& status) const;
    // Bit 8 of the data-mode register takes the value (set: 4-byte samples) and the register is flushed
    // when that changed it, then the block.
    void programWidthBit(nQXKDX3100::tKDX3AIHelper& programmer, bool set, tStatus2& status);
};

}  // namespace nQXVEXOP100
