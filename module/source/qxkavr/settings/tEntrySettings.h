// The settings classes over an entry vector: one entry per primitive of the task, each a record
// (tConfig) and the identifier of the primitive to reserve, validated once per change (validate) at
// the lines of tSelf::kReports, and validated first by every stream and clone operation. The entries
// travel first, then the fields tSelf adds (none unless it hides writeOwn, readOwn and takeOwn),
// then the base part; a read takes nothing over unless all of it succeeded.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tValidatedEntries.h"

#include <qx/ven/tGeneralIdentifier.h>

#include <cstdint>
#include <utility>

namespace nQXVEXOR100 {

template <class tSelf, class tConfig> class tEntrySettings : public nQXVEN100::tPrimitiveSettings {
public:
    struct tEntry {
        tConfig config;
        nQXVEN100::tGeneralIdentifier identifier;
        friend bool operator==(const tEntry& a, const tEntry& b) {
            return a.config == b.config && a.identifier == b.identifier;
        }
    };

    // -50352 when the entry vector or an identifier could not allocate.
    void validate(nQXHLOG100::tStatus2& status) { entries_.validate(status, tSelf::kReports); }
    void checkAllocation(std::int32_t& status) const { entries_.checkAllocation(status); }

    nQXVUX100::iCloneable* clone(std::int32_t& status) const override {
        nQXHLOG100::tStatus2 local;
        entries_.validate(local, tSelf::kReports);
        nSettingsField::mergeCode(status, local.getCode());
        return nSettingsFrame::cloneInstance(self(), status);
    }
    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override {
        entries_.write(writer, status, tSelf::kReports);
        if (status < 0) return;
        self().writeOwn(writer, status);
        tPrimitiveSettings::writeExternal(writer, status);
    }
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override {
        tRecordVector<tEntry> fresh;
        if (!entries_.read(reader, status, tSelf::kReports, fresh)) return;
        const auto own = self().readOwn(reader, status);
        if (status < 0) return;
        tPrimitiveSettings::readExternal(reader, status);
        if (status < 0) return;
        self().takeOwn(own);
        entries_.takeRead(std::move(fresh), status, tSelf::kReports);
    }

    tRecordVector<tEntry>& entries() { return entries_.entries; }
    const tRecordVector<tEntry>& entries() const { return entries_.entries; }

protected:
    tEntrySettings() = default;
    tEntrySettings(const tEntrySettings& other) : tEntrySettings() { *this = other; }
    // Entries, marked for validation, then the base part; the cached outcome stays.
    tEntrySettings& operator=(const tEntrySettings& other) {
        if (this == &other) return *this;
        entries_ = other.entries_;
        tPrimitiveSettings::operator=(other);
        return *this;
    }
    ~tEntrySettings() override = default;

    // tSelf's own fields: none.
    struct tNoOwnFields {};
    void writeOwn(nQXVUX100::iDataWriter&, std::int32_t&) const {}
    tNoOwnFields readOwn(nQXVUX100::iDataReader&, std::int32_t&) { return tNoOwnFields{}; }
    void takeOwn(const tNoOwnFields&) {}

private:
    const tSelf& self() const { return static_cast<const tSelf&>(*this); }
    tSelf& self() { return static_cast<tSelf&>(*this); }

    // Validation keeps its cache in objects that the stream and clone operations see as const.
    mutable nSettingsFrame::tValidatedEntries<tEntry> entries_;
};

}  // namespace nQXVEXOR100
