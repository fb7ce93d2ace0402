// The settings of the analog-output bank supervisor: one entry per bank of the task, each the
// bank's configuration and the identifier of the bank primitive to reserve. The entries are
// validated once per change (validate), and every stream and clone operation validates first.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tAOBankConfig.h"
#include "source/qxkavr/settings/tValidatedEntries.h"

namespace nQXVEXOR100 {

class tAOBankSettings : public nQXVEN100::tPrimitiveSettings {
    QX_BROKER_CLASS(tAOBankSettings, ::nQXVEN100::tPrimitiveSettings)

    struct tAOBankData {
        tAOBankConfig config;
        nQXVEN100::tGeneralIdentifier identifier;
        friend bool operator==(const tAOBankData& a, const tAOBankData& b) {
            return a.config == b.config && a.identifier == b.identifier;
        }
    };

    tAOBankSettings() = default;
    tAOBankSettings(const tAOBankSettings& other) : tAOBankSettings() { *this = other; }
    // Entries, marked for validation, then the base part; the cached outcome stays.
    tAOBankSettings& operator=(const tAOBankSettings& other);
    ~tAOBankSettings() override = default;

    // -50352 (lines 166 and 175) when the entry vector or an identifier could not allocate.
    void validate(nQXHLOG100::tStatus2& status);
    void checkAllocation(std::int32_t& status) const { entries_.checkAllocation(status); }
    nQXVUX100::iCloneable* clone(std::int32_t& status) const override;
    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override;
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override;

    tRecordVector<tAOBankData>& entries() { return entries_.entries; }
    const tRecordVector<tAOBankData>& entries() const { return entries_.entries; }

private:
    mutable nSettingsFrame::tValidatedEntries<tAOBankData> entries_;
};

}  // namespace nQXVEXOR100
