// Reserves a list of reservers as one: in list order, stopping at the first that fails, whose
// predecessors are then released again from the last to the first. Release runs every entry from the
// last to the first. The list holds pointers only: the supervisor owns the entries and keeps them
// alive as long as the list.
#pragma once

#include "qxlowt/iReserver.h"
#include "qxlowt/tEntryList.h"

#include <cstdint>

namespace nQXLOWT100 {

class tMultiReserver : public iReserver, public tEntryList<iReserver> {
public:
    tMultiReserver() = default;
    ~tMultiReserver() override = default;
    tMultiReserver(const tMultiReserver&) = delete;
    tMultiReserver& operator=(const tMultiReserver&) = delete;

    void reserveResource(nQXHLOG100::tStatus2& status) override;
    void releaseResource(nQXHLOG100::tStatus2& status) override;

    // Appends the entry; a list that cannot grow keeps its failure flag for checkAllocation. A null
    // entry is -50004. (clear, getCount and at are the list's.)
    void add(iReserver* reserver, nQXHLOG100::tStatus2& status);
    // -50352 when an earlier add could not grow the list.
    void checkAllocation(nQXHLOG100::tStatus2& status) const;
};

}  // namespace nQXLOWT100
