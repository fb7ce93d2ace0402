// The settings of the analog-output DAC supervisor: one entry per DAC channel of the task, in the
// order of the channels' values in a transfer, each the DAC's configuration and the identifier of
// the DAC primitive to reserve; and three words the user-mode side carries. The entries are
// validated once per change (validate), and every stream and clone operation validates first.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tAO_DACConfig.h"
#include "source/qxkavr/settings/tValidatedEntries.h"

#include <cstdint>

namespace nQXVEXOR100 {

class tAORefactorDACSettings : public nQXVEN100::tPrimitiveSettings {
    QX_BROKER_CLASS(tAORefactorDACSettings, ::nQXVEN100::tPrimitiveSettings)

    struct tAO_DACData {
        tAO_DACConfig config;
        nQXVEN100::tGeneralIdentifier identifier;
        friend bool operator==(const tAO_DACData& a, const tAO_DACData& b) {
            return a.config == b.config && a.identifier == b.identifier;
        }
    };

    tAORefactorDACSettings() = default;
    tAORefactorDACSettings(const tAORefactorDACSettings& other) : tAORefactorDACSettings() { *this = other; }
    // Entries and words, marked for validation, then the base part; the cached outcome stays.
    tAORefactorDACSettings& operator=(const tAORefactorDACSettings& other);
    ~tAORefactorDACSettings() override = default;

    // -50352 (lines 182 and 191) when the entry vector or an identifier could not allocate.
    void validate(nQXHLOG100::tStatus2& status);
    void checkAllocation(std::int32_t& status) const { entries_.checkAllocation(status); }
    nQXVUX100::iCloneable* clone(std::int32_t& status) const override;
    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override;
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override;

    tRecordVector<tAO_DACData>& entries() { return entries_.entries; }
    const tRecordVector<tAO_DACData>& entries() const { return entries_.entries; }

    std::uint32_t dacWord1 = 0xFFFFFFFF;
    std::uint32_t dacWord2 = 0xFFFFFFFF;
    std::uint32_t dacWord3 = 0xFFFFFFFF;

private:
    // Validation keeps its cache in objects that the stream and clone operations see as const.
    mutable nSettingsFrame::tValidatedEntries<tAO_DACData> entries_;
};

}  // namespace nQXVEXOR100
