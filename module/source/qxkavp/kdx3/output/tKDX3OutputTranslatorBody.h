// The slot bodies an output block's translator shares, written once for the analog-output and the
// digital-output block. A block's traits give what differs between them:
//   tHelper                      the block helper (its map reached through helper->map);
//   kSource                      the report file of the block's translator;
//   triggerSelect(map)           the block's trigger-select register;
//   outputControl(map)           the block's 16-bit output-control register;
//   group0/1/2 Source, Polarity  the block's enum translators for each trigger-select group;
//   kPolarityFirst               whether a group's polarity is translated before its source;
//   kStatusBit25Code             the code the block reports for its Status_1 bit 25.
// The class adds no virtual slot of its own: the block translators keep the face's layout.
#pragma once

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTranslator.h"

#include <cstdint>

namespace nQXVEXOP100 {

// A block's enum translator: the field code of a settings value, or -50150 left in the status.
using tKDX3OutputEnumTranslator = std::uint32_t (*)(std::int32_t, const nQXQuarl000::tStatusRef&);

template <class tTraits> class tKDX3OutputTranslatorBody : public iKDX3OutputTranslator {
public:
    using tHelper = typename tTraits::tHelper;

    tKDX3OutputTranslatorBody(const tKDX3OutputTranslatorBody&) = delete;
    tKDX3OutputTranslatorBody& operator=(const tKDX3OutputTranslatorBody&) = delete;

    void reset(tStatus2& status) override {
        if (status.isFatal()) return;
        if (tHelper* const helper = helperOrReport(status)) helper->reset(status);
    }

    void programTriggerSelect0(std::uint32_t source, std::uint32_t polarity, tStatus2& status) override {
        if (status.isFatal()) return;
        std::uint32_t sourceField = 0, polarityField = 0;
        translate<tTraits::group0Source, tTraits::group0Polarity>(source, polarity, sourceField, polarityField,
                                                                  status);
        if (status.isFatal()) return;
        if (tHelper* const helper = helperOrReport(status))
            helper->programTriggerSelect0(sourceField, polarityField, source != 0 ? 1 : 0, status);
    }

    void programTriggerSelect1(std::uint32_t source, std::uint32_t polarity, std::uint32_t third,
                               tStatus2& status) override {
        if (status.isFatal()) return;
        std::uint32_t sourceField = 0, polarityField = 0;
        translate<tTraits::group1Source, tTraits::group1Polarity>(source, polarity, sourceField, polarityField,
                                                                  status);
        if (status.isFatal()) return;
        if (tHelper* const helper = helperOrReport(status))
            helper->programTriggerSelect1(sourceField, polarityField, third, status);
    }

    void programTriggerSelect2(std::uint32_t source, std::uint32_t polarity, tStatus2& status) override {
        if (status.isFatal()) return;
        std::uint32_t sourceField = 0, polarityField = 0;
        translate<tTraits::group2Source, tTraits::group2Polarity>(source, polarity, sourceField, polarityField,
                                                                  status);
        if (status.isFatal()) return;
        if (tHelper* const helper = helperOrReport(status))
            helper->programTriggerSelect2(sourceField, polarityField, status);
    }

    void writeOutputControlValue(std::uint32_t value, tStatus2& status) override {
        if (status.isFatal()) return;
        tHelper* const helper = helperOrReport(status);
        if (helper == nullptr) return;
        tTraits::outputControl(*helper->map)
            .writeRegister(static_cast<std::uint16_t>(value & kOutputControlMask), &status);
        nQXKDX3100::nHelperSequence::flushBlock(helper->map->accessor, &status);
    }

    void clearTriggerSelect2(tStatus2& status) override { keepTriggerSelect(kKeepAllButGroup2, status); }

    void setTriggerSelect0Enable(std::uint32_t flag, tStatus2& status) override {
        if (status.isFatal()) return;
        tHelper* const helper = helperOrReport(status);
        if (helper == nullptr) return;
        tTraits::triggerSelect(*helper->map).setGroup0Enable(flag, &status);
    }

    void clearTriggerSelect1(tStatus2& status) override { keepTriggerSelect(kKeepAllButGroup1, status); }

    void flushTriggerSelect(tStatus2& status) override {
        if (status.isFatal()) return;
        tHelper* const helper = helperOrReport(status);
        if (helper == nullptr) return;
        tTraits::triggerSelect(*helper->map).flush(&status, false);
        nQXKDX3100::nHelperSequence::flushBlock(helper->map->accessor, &status);
    }

    std::int32_t getStatusBit25Code() override { return tTraits::kStatusBit25Code; }

    // The block's helper, not owned (null when none was given).
    tHelper* helper() const { return helper_; }

protected:
    // Stores the helper; an operation that needs it while it (or its map) is null reports -50004.
    explicit tKDX3OutputTranslatorBody(tHelper* helper) : helper_(helper) {}
    ~tKDX3OutputTranslatorBody() override = default;

private:
    // The output-control word takes 12 bits.
    static constexpr std::uint32_t kOutputControlMask = 0xFFF;
    static constexpr std::uint32_t kKeepAllButGroup2 = 0x03FFFFFF;
    static constexpr std::uint32_t kKeepAllButGroup1 = 0xFF03FFFF;
    static constexpr std::uint32_t kNoHelperLine = 30;

    // Both values pass through their translators in the block's order; a refusal stays in the status.
    template <tKDX3OutputEnumTranslator translateSource, tKDX3OutputEnumTranslator translatePolarity>
    static void translate(std::uint32_t source, std::uint32_t polarity, std::uint32_t& sourceField,
                          std::uint32_t& polarityField, tStatus2& status) {
        if (tTraits::kPolarityFirst) {
            polarityField = translatePolarity(static_cast<std::int32_t>(polarity), status);
            sourceField = translateSource(static_cast<std::int32_t>(source), status);
        } else {
            sourceField = translateSource(static_cast<std::int32_t>(source), status);
            polarityField = translatePolarity(static_cast<std::int32_t>(polarity), status);
        }
    }

    // The trigger-select shadow keeps the given bits, marked dirty for flushTriggerSelect.
    void keepTriggerSelect(std::uint32_t keep, tStatus2& status) {
        if (status.isFatal()) return;
        tHelper* const helper = helperOrReport(status);
        if (helper == nullptr) return;
        auto& select = tTraits::triggerSelect(*helper->map);
        select.setRegister(select.shadow & keep, &status);
    }

    // The helper, or null after -50004.
    tHelper* helperOrReport(tStatus2& status) const {
        if (helper_ != nullptr && helper_->map != nullptr) return helper_;
        tTraits::kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoHelperLine);
        return nullptr;
    }

    tHelper* helper_;  // not owned
};

// The block map behind a block translator, as the block's FIFO reaches it: null after -50004 at the
// FIFO's file and line when the translator, its helper, the helper's map or the map's accessor is
// missing.
template <class tTranslator>
auto blockMapOrReport(const tTranslator* translator, const nQXQuarl000::tReportSource& file, std::uint32_t line,
                      nQXHLOG100::tStatus2& status) -> decltype(translator->helper()->map) {
    auto* const helper = translator != nullptr ? translator->helper() : nullptr;
    auto* const map = helper != nullptr ? helper->map : nullptr;
    if (map != nullptr && map->accessor != nullptr) return map;
    file.report(status, nQXQuarl000::nStatusCode::kMissingObject, line);
    return nullptr;
}

}  // namespace nQXVEXOP100
