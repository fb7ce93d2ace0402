// The pointer list behind a multi-entry linker or reserver: entries appended in order, counted and
// looked up by index. The owner walks the entries and reports a null entry at its own source.
#pragma once

#include "qxadub/protons/containers/tVector.h"
#include "qxlowt/toolboxReports.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstddef>
#include <cstdint>

namespace nQXLOWT100 {

template <class tEntry> class tEntryList {
public:
    tEntryList(const tEntryList&) = delete;
    tEntryList& operator=(const tEntryList&) = delete;

    void clear(nQXHLOG100::tStatus2& status) {
        if (holdsError(status)) return;
        entries_._erase(0, entries_.size());
    }
    // A count beyond 32 bits is -50175.
    std::uint32_t getCount(nQXHLOG100::tStatus2& status) const {
        if (holdsError(status)) return 0;
        if (entries_.size() > UINT32_MAX) {
            reportWithoutLocation(status, nQXQuarl000::nStatusCode::kCountTooLarge);
            return 0;
        }
        return static_cast<std::uint32_t>(entries_.size());
    }
    // Null for an index at or beyond the count.
    tEntry* at(std::uint32_t index) const { return index < entries_.size() ? entries_.data()[index] : nullptr; }

protected:
    tEntryList() = default;
    ~tEntryList() = default;

    // Appends the entry; a list that cannot grow keeps its failure flag. A null entry is -50004 at
    // the owner's source and line.
    void append(tEntry* entry, const nQXQuarl000::tReportSource& source, std::uint32_t nullLine,
                nQXHLOG100::tStatus2& status) {
        if (holdsError(status)) return;
        if (entry == nullptr) {
            source.report(status, nQXQuarl000::nStatusCode::kMissingObject, nullLine);
            return;
        }
        const std::size_t end = entries_.size();
        entries_._insert(end, 1);
        if (entries_.size() == end + 1) entries_.data()[end] = entry;
    }

    nQXVEXOR100::nQXADUB000::tVector<tEntry*> entries_;
};

}  // namespace nQXLOWT100
