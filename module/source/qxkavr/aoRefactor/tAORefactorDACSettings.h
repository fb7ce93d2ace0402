// The settings of the analog-output DAC supervisor: one entry per DAC channel of the task, in the
// order of the channels' values in a transfer, each the DAC's configuration and the identifier of
// the DAC primitive to reserve; and three words the user-mode side carries. The entries are
// validated once per change (validate), and every stream and clone operation validates first.
#pragma once

#include "source/qxkavr/settings/tAO_DACConfig.h"
#include "source/qxkavr/settings/tEntrySettings.h"

#include <cstdint>

namespace nQXVEXOR100 {

class tAORefactorDACSettings : public tEntrySettings<tAORefactorDACSettings, tAO_DACConfig> {
    QX_BROKER_CLASS(tAORefactorDACSettings, ::nQXVEN100::tPrimitiveSettings)

    using tAO_DACData = tEntry;

    // Reports at lines 182 and 191 (validation) and 90 (the entries read).
    static constexpr nSettingsFrame::tEntryReports kReports{
        nQXQuarl000::tReportSource("source/qxkavr/aoRefactor/tAORefactorDACSettings"), 182, 191, 90};

    tAORefactorDACSettings() = default;
    // Entries and words, marked for validation, and the base part; the cached outcome stays.
    tAORefactorDACSettings(const tAORefactorDACSettings& other) = default;
    tAORefactorDACSettings& operator=(const tAORefactorDACSettings& other) = default;
    ~tAORefactorDACSettings() override = default;

    std::uint32_t dacWord1 = 0xFFFFFFFF;
    std::uint32_t dacWord2 = 0xFFFFFFFF;
    std::uint32_t dacWord3 = 0xFFFFFFFF;

private:
    friend class tEntrySettings<tAORefactorDACSettings, tAO_DACConfig>;

    // The three words travel after the entries, in their order.
    struct tWords {
        std::uint32_t word1;
        std::uint32_t word2;
        std::uint32_t word3;
    };
    void writeOwn(nQXVUX100::iDataWriter& writer, std::int32_t& status) const;
    tWords readOwn(nQXVUX100::iDataReader& reader, std::int32_t& status);
    void takeOwn(const tWords& words);
};

}  // namespace nQXVEXOR100
