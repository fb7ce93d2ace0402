// The digital-output block's translator, for the correlated-output timing controller and the CDO
// FIFO: its three trigger-select groups from settings values (through the DO enum translators), its
// output-control word and the code of its Status_1 bit 25. Owns nothing; the CDIO subsystem builds it.
// Its reset is the DO helper's: the block has nothing to clear.
#pragma once

#include "qxkdx3/tKDX3DOHelper.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputTranslatorBody.h"
#include "vexory/qxkavp/output/outputEnumTranslators.gen.h"

#include <cstdint>

namespace nQXVEXOP100 {

// What the digital-output block gives the shared translator body.
struct tKDX3DOTranslatorTraits {
    using tHelper = nQXKDX3100::tKDX3DOHelper;
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/cdio/tKDX3DOTranslator"};
    // In each group the source is translated before the polarity; a refused value leaves the
    // translator's -50150 and skips the helper.
    static constexpr bool kPolarityFirst = false;
    static constexpr std::int32_t kStatusBit25Code = nQXQuarl000::nStatusCode::kDOStatusBit25Error;
    static constexpr tKDX3OutputEnumTranslator group0Source = translateDOTrigger0Source;
    static constexpr tKDX3OutputEnumTranslator group0Polarity = translateDOTrigger0Polarity;
    static constexpr tKDX3OutputEnumTranslator group1Source = translateDOTrigger1Source;
    static constexpr tKDX3OutputEnumTranslator group1Polarity = translateDOTriggerPolarity;
    static constexpr tKDX3OutputEnumTranslator group2Source = translateDOTrigger2Source;
    static constexpr tKDX3OutputEnumTranslator group2Polarity = translateDOTriggerPolarity;
    static auto& triggerSelect(nQXKDX3100::tDO& map) { return map.DO_Trigger_Select_Register; }
    static auto& outputControl(nQXKDX3100::tDO& map) { return map.DO_ProgFIFO_Flag_Register; }
};

class tKDX3DOTranslator : public tKDX3OutputTranslatorBody<tKDX3DOTranslatorTraits> {
public:
    // Stores the helper; an operation that needs it while it (or its map) is null reports -50004.
    explicit tKDX3DOTranslator(nQXKDX3100::tKDX3DOHelper* helper);
    ~tKDX3DOTranslator() override;

    nQXKDX3100::tKDX3DOHelper* getDOHelper() const { return helper(); }
};

}  // namespace nQXVEXOP100
