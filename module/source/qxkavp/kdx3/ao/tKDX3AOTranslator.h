// The analog-output block's translator, for the output timing controller and the AO FIFO: its reset,
// its three trigger-select groups from settings values (through the AO enum translators), its
// output-control word and the code of its Status_1 bit 25. Owns nothing; the AO subsystem builds it.
#pragma once

#include "qxkdx3/tKDX3AOHelper.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputTranslatorBody.h"
#include "vexory/qxkavp/output/outputEnumTranslators.gen.h"

#include <cstdint>

namespace nQXVEXOP100 {

// What the analog-output block gives the shared translator body.
struct tKDX3AOTranslatorTraits {
    using tHelper = nQXKDX3100::tKDX3AOHelper;
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/ao/tKDX3AOTranslator"};
    // In each group the polarity is translated before the source; a refused value leaves the
    // translator's -50150 and skips the helper.
    static constexpr bool kPolarityFirst = true;
    static constexpr std::int32_t kStatusBit25Code = nQXQuarl000::nStatusCode::kAOStatusBit25Error;
    static constexpr tKDX3OutputEnumTranslator group0Source = translateAOTrigger0Source;
    static constexpr tKDX3OutputEnumTranslator group0Polarity = translateAOTrigger0Polarity;
    static constexpr tKDX3OutputEnumTranslator group1Source = translateAOTrigger1Source;
    static constexpr tKDX3OutputEnumTranslator group1Polarity = translateAOTriggerPolarity;
    static constexpr tKDX3OutputEnumTranslator group2Source = translateAOTrigger2Source;
    static constexpr tKDX3OutputEnumTranslator group2Polarity = translateAOTriggerPolarity;
    static auto& triggerSelect(nQXKDX3100::tAO& map) { return map.AO_Trigger_Select_Register; }
    static auto& outputControl(nQXKDX3100::tAO& map) { return map.AO_ProgFIFO_Flag_Register; }
};

class tKDX3AOTranslator : public tKDX3OutputTranslatorBody<tKDX3AOTranslatorTraits> {
public:
    // Stores the helper; an operation that needs it while it (or its map) is null reports -50004.
    explicit tKDX3AOTranslator(nQXKDX3100::tKDX3AOHelper* helper);
    ~tKDX3AOTranslator() override;

    nQXKDX3100::tKDX3AOHelper* getHelper() const { return helper(); }
};

}  // namespace nQXVEXOP100
