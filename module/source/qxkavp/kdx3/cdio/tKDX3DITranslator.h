// The digital-input block's translator, for the input timing controller and the CDI FIFO: the
// block's trigger selects and DMA-select bit 7 through the DI helper, its data-FIFO register, and
// its own interrupt sources 13 and 8 through the records and controllers of the DI dispatcher.
// Owns nothing; the CDIO subsystem builds it and deletes it.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3DIInterruptDispatcher.h"
#include "qxkdx3/tKDX3DIHelper.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/ai/tKDX3InputTranslatorBody.h"
#include "vexory/qxkavp/kdx3/input/inputEnumTranslators.gen.h"

#include <cstdint>

namespace nQXVEXOP100 {

// What the digital-input block gives the shared translator body: bit 7 is its DMA-select bit.
struct tKDX3DITranslatorTraits {
    using tDispatcher = nQXKDX3100::tKDX3DIInterruptDispatcher;
    using tHelper = nQXKDX3100::tKDX3DIHelper;
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/cdio/tKDX3DITranslator"};
    static constexpr std::uint32_t kNoHelperLine = 44;
    static constexpr std::uint32_t kNoRecordLine = 52;
    static constexpr nInputTriggerSelectSteps::tEnumTranslator polarity = inputEnumTranslator10;
    static constexpr nInputTriggerSelectSteps::tEnumTranslator group0Source = inputEnumTranslator28;
    static constexpr nInputTriggerSelectSteps::tEnumTranslator group1Source = inputEnumTranslator25;
    static constexpr nInputTriggerSelectSteps::tEnumTranslator group2Source = inputEnumTranslator22;
    static constexpr nInputTriggerSelectSteps::tEnumTranslator group3Source = inputEnumTranslator18;
    static auto& bit7Register(nQXKDX3100::tDI& map) { return map.DI_DMA_Select_Register; }
    static constexpr std::int32_t kOverrunCode = nQXQuarl000::nStatusCode::kDIOverrun;
    static constexpr std::int32_t kScanOverrunCode = nQXQuarl000::nStatusCode::kDIScanOverrun;
};

class tKDX3DITranslator : public tKDX3InputTranslatorBody<tKDX3DITranslatorTraits> {
public:
    // Stores both; nothing fails. An operation that needs one that is null reports -50004 and does
    // nothing.
    tKDX3DITranslator(nQXKDX3100::tKDX3DIInterruptDispatcher* dispatcher, nQXKDX3100::tKDX3DIHelper* diHelper,
                      tStatus2& status);
    ~tKDX3DITranslator() override;

    // The sample width is the port primitive's (DI_Mode bits 12-15): nothing here.
    void programDataWidth(const tDataFormat* format, tStatus2& status) override;
    std::uint16_t readFIFOData16(tStatus2& status) override;
    std::uint32_t readFIFOData32(tStatus2& status) override;
    // The DI block has no second group in its second register: nothing here.
    void programTriggerSelectReg2Group2(std::int32_t source, std::int32_t polarity, bool flag,
                                        tStatus2& status) override;
};

}  // namespace nQXVEXOP100
