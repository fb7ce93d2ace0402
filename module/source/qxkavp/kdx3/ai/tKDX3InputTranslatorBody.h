// The slot bodies an input block's translator shares, written once for the analog-input and the
// digital-input block: its reset, trigger-select groups 0 to 3 from settings values, bit 7 of one of
// its registers and its overrun codes; the interrupt-source slots are tKDX3InputTranslatorSources'.
// A block's traits give what differs between them:
//   tDispatcher, tHelper              the block's interrupt dispatcher and programming helper;
//   kSource                           the report file of the block's translator;
//   kNoHelperLine, kNoRecordLine      the lines that report a missing helper and a missing record;
//   polarity                          the block's polarity translator, for every group;
//   group0Source to group3Source      the source translator of each trigger-select group;
//   bit7Register(map)                 the register whose bit 7 setDataModeBit7 writes;
//   kOverrunCode, kScanOverrunCode    the codes the timing controller reports for the block.
// The class adds no virtual slot of its own: the block translators keep the face's layout.
#pragma once

#include "qxkdx3/helperSequences.h"
#include "source/qxkavp/kdx3/ai/inputTriggerSelectSteps.h"
#include "source/qxkavp/kdx3/ai/tKDX3InputTranslatorSources.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

template <class tTraits>
class tKDX3InputTranslatorBody : public tKDX3InputTranslatorSources<typename tTraits::tDispatcher> {
public:
    using tDispatcher = typename tTraits::tDispatcher;
    using tHelper = typename tTraits::tHelper;
    using tStatus2 = nQXHLOG100::tStatus2;

    tKDX3InputTranslatorBody(const tKDX3InputTranslatorBody&) = delete;
    tKDX3InputTranslatorBody& operator=(const tKDX3InputTranslatorBody&) = delete;

    void reset(tStatus2& status) override {
        if (status.isFatal()) return;
        if (tHelper* const helper = helperOrReport(status)) helper->reset(status);
    }

    void programTriggerSelect2(std::int32_t source, std::int32_t polarity, tStatus2& status) override {
        programTrigger<tTraits::group2Source>(&tHelper::programTriggerSelect2, source, polarity, status);
    }
    void programTriggerSelect0(std::int32_t source, std::int32_t polarity, bool edge, tStatus2& status) override {
        programTrigger<tTraits::group0Source>(&tHelper::programTriggerSelect0, source, polarity, status,
                                              edge ? 1u : 0u);
    }
    void programTriggerSelect1(std::int32_t source, std::int32_t polarity, bool edge, tStatus2& status) override {
        programTrigger<tTraits::group1Source>(&tHelper::programTriggerSelect1, source, polarity, status,
                                              edge ? 1u : 0u);
    }
    void programTriggerSelect3(std::int32_t source, std::int32_t polarity, tStatus2& status) override {
        programTrigger<tTraits::group3Source>(&tHelper::programTriggerSelect3, source, polarity, status);
    }

    // Bit 7 stored, the register flushed when that changed it, then the block.
    void setDataModeBit7(bool value, tStatus2& status) override {
        if (status.isFatal()) return;
        tHelper* const helper = helperOrReport(status);
        if (helper == nullptr) return;
        auto& reg = tTraits::bit7Register(*helper->map);
        nQXKDX3100::nHelperSequence::storeBit(reg, kBit7, value ? 1 : 0, &status);
        reg.flush(&status, false);
        nQXKDX3100::nHelperSequence::flushBlock(helper->map->accessor, &status);
    }

    std::int32_t getOverrunErrorCode() override { return tTraits::kOverrunCode; }
    std::int32_t getScanOverrunErrorCode() override { return tTraits::kScanOverrunCode; }

protected:
    // Stores both (not owned); a missing record reports -50004 at the traits' record line.
    tKDX3InputTranslatorBody(tDispatcher* dispatcher, tHelper* helper)
        : tKDX3InputTranslatorSources<tDispatcher>(dispatcher, tTraits::kSource, tTraits::kNoRecordLine),
          helper_(helper) {}
    ~tKDX3InputTranslatorBody() override = default;

    tHelper* helper() const { return helper_; }
    // The helper, or null after -50004 at the traits' helper line.
    tHelper* helperOrReport(tStatus2& status) const {
        return nInputTriggerSelectSteps::helperOrReport(helper_, tTraits::kSource, tTraits::kNoHelperLine, status);
    }

    // A trigger slot: the group's source translator, the block's polarity translator, then the
    // helper's slot with both fields and the extra bits.
    template <nInputTriggerSelectSteps::tEnumTranslator translateSource, class tSlot, class... tExtra>
    void programTrigger(tSlot slot, std::int32_t source, std::int32_t polarity, tStatus2& status, tExtra... extra) {
        nInputTriggerSelectSteps::program<translateSource, tTraits::polarity>(
            helper_, tTraits::kSource, tTraits::kNoHelperLine, slot, source, polarity, status, extra...);
    }

private:
    static constexpr std::uint32_t kBit7 = 7;

    tHelper* helper_;  // not owned
};

}  // namespace nQXVEXOP100
