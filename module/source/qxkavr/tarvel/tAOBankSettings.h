// The settings of the analog-output bank supervisor: one entry per bank of the task, each the
// bank's configuration and the identifier of the bank primitive to reserve. The entries are
// validated once per change (validate), and every stream and clone operation validates first.
#pragma once

#include "source/qxkavr/settings/tAOBankConfig.h"
#include "source/qxkavr/settings/tEntrySettings.h"

namespace nQXVEXOR100 {

class tAOBankSettings : public tEntrySettings<tAOBankSettings, tAOBankConfig> {
    QX_BROKER_CLASS(tAOBankSettings, ::nQXVEN100::tPrimitiveSettings)

    using tAOBankData = tEntry;

    // Reports at lines 166 and 175 (validation) and 82 (the entries read).
    static constexpr nSettingsFrame::tEntryReports kReports{
        nQXQuarl000::tReportSource("source/qxkavr/tarvel/tAOBankSettings"), 166, 175, 82};

    tAOBankSettings() = default;
    tAOBankSettings(const tAOBankSettings& other) = default;
    tAOBankSettings& operator=(const tAOBankSettings& other) = default;
    ~tAOBankSettings() override = default;
};

}  // namespace nQXVEXOR100
