// The entry vector of the analog-output settings classes, each entry a record and the identifier of
// the primitive it configures, with its validation cache: the checks (storage of the vector and of
// every identifier) run once after each change, and the validations without a change in between
// merge the outcome of that run.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/ven/tGeneralIdentifier.h>
#include <qx/vux/dataReaderWriter.h>

#include <cstdint>
#include <utility>

namespace nQXVEXOR100::nSettingsFrame {

// Where a class reports: its source file and the lines of its three checks.
struct tEntryReports {
    nQXQuarl000::tReportSource source;
    std::uint32_t vectorLine;      // the vector could not allocate (validation)
    std::uint32_t identifierLine;  // an entry's identifier could not store its name
    std::uint32_t readLine;        // room for the entries read could not be had
};

template <typename tEntry> class tValidatedEntries {
public:
    tValidatedEntries() = default;
    tValidatedEntries(const tValidatedEntries&) = delete;
    // The entries, and the mark that they changed; the cached outcome stays with its object.
    tValidatedEntries& operator=(const tValidatedEntries& other) {
        if (this == &other) return *this;
        entries = other.entries;
        changed_ = true;
        return *this;
    }

    void validate(nQXHLOG100::tStatus2& status, const tEntryReports& reports) {
        if (status.isFatal()) return;
        if (changed_) {
            // Each run starts clean and replaces the cache: an old outcome, or a warning the caller
            // brought along, is not kept.
            nQXHLOG100::tStatus2 outcome;
            if (entries.allocationFailed())
                reports.source.report(outcome, nQXQuarl000::nStatusCode::kOutOfMemory, reports.vectorLine);
            for (const tEntry& entry : entries) {
                if (outcome.isFatal()) break;
                entry.config.validate(outcome);
                if (entry.identifier.hasAllocationFailed())
                    reports.source.report(outcome, nQXQuarl000::nStatusCode::kOutOfMemory, reports.identifierLine);
            }
            cached_.clear();
            cached_.assign(outcome);
            changed_ = false;
        }
        status.assign(cached_);
    }
    // The same checks without the cache, as a code.
    void checkAllocation(std::int32_t& status) const {
        bool failed = entries.allocationFailed();
        for (const tEntry& entry : entries) failed = failed || entry.identifier.hasAllocationFailed();
        if (failed) nSettingsField::mergeCode(status, nQXQuarl000::nStatusCode::kOutOfMemory);
    }

    // Validation first (on a fresh status merged into the caller's); then the count and each entry,
    // record before identifier.
    void write(nQXVUX100::iDataWriter& writer, std::int32_t& status, const tEntryReports& reports) {
        validateInto(status, reports);
        if (status < 0) return;
        nSettingsField::writeCount(writer, entries.size(), status);
        for (const tEntry& entry : entries) {
            if (status < 0) return;
            entry.config.writeFields(writer, status);
            entry.identifier.writeExternal(writer, status);
        }
    }
    // Validation first; then the entries into a fresh vector, which the caller takes over with
    // takeRead once the rest of its stream was read.
    bool read(nQXVUX100::iDataReader& reader, std::int32_t& status, const tEntryReports& reports,
              tRecordVector<tEntry>& fresh) {
        validateInto(status, reports);
        if (status < 0) return false;
        constexpr std::uint32_t kFirstRoom = 64;
        const std::uint32_t count = reader.readU32(status);
        if (status < 0) return false;
        if (!fresh.reserve(count < kFirstRoom ? count : kFirstRoom)) {
            reportInto(status, reports, reports.readLine);
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            tEntry entry;
            entry.config.readFields(reader, status);
            entry.identifier.readExternal(reader, status);
            if (status < 0) return false;
            if (!fresh.append(std::move(entry))) {
                reportInto(status, reports, reports.readLine);
                return false;
            }
        }
        return true;
    }
    // The entries read replace the old ones; then the new content is validated.
    void takeRead(tRecordVector<tEntry>&& fresh, std::int32_t& status, const tEntryReports& reports) {
        entries = std::move(fresh);
        changed_ = true;
        validateInto(status, reports);
    }

    tRecordVector<tEntry> entries;

private:
    void validateInto(std::int32_t& status, const tEntryReports& reports) {
        nQXHLOG100::tStatus2 local;
        validate(local, reports);
        nSettingsField::mergeCode(status, local.getCode());
    }
    static void reportInto(std::int32_t& status, const tEntryReports& reports, std::uint32_t line) {
        nQXHLOG100::tStatus2 local;
        reports.source.report(local, nQXQuarl000::nStatusCode::kOutOfMemory, line);
        nSettingsField::mergeCode(status, local.getCode());
    }

    bool changed_ = true;
    nQXHLOG100::tStatus2 cached_;
};

}  // namespace nQXVEXOR100::nSettingsFrame
