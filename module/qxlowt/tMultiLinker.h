// Links a list of linkers as one: link and linkResource run in list order, stop at the first that
// fails and undo its predecessors from the last to the first; unlinkResource and unlink run every
// entry from the last to the first. The list holds pointers only: the supervisor owns the entries and
// keeps them alive as long as the list.
#pragma once

#include "qxlowt/iLinker.h"
#include "qxlowt/tEntryList.h"

#include <cstdint>

namespace nQXLOWT100 {

class tMultiLinker : public iLinker, public tEntryList<iLinker> {
public:
    tMultiLinker() = default;
    ~tMultiLinker() override = default;
    tMultiLinker(const tMultiLinker&) = delete;
    tMultiLinker& operator=(const tMultiLinker&) = delete;

    void link(nQXVEN100::iPrimitiveSupervisorMap& map, nQXHLOG100::tStatus2& status) override;
    void linkResource(nQXHLOG100::tStatus2& status) override;
    void unlinkResource(nQXHLOG100::tStatus2& status) override;
    void unlink(nQXHLOG100::tStatus2& status) override;

    // Appends the entry; a list that cannot grow keeps its failure flag for checkAllocation. A null
    // entry is -50004. (clear, getCount and at are the list's.)
    void add(iLinker* linker, nQXHLOG100::tStatus2& status);
    // -50352, without a location, when an earlier add could not grow the list.
    void checkAllocation(nQXHLOG100::tStatus2& status) const;

private:
    // Runs step over the entries in order up to the first failure, then undo over its predecessors.
    template <class tStep, class tUndo> void forward(nQXHLOG100::tStatus2& status, tStep step, tUndo undo);
    // Runs step over every entry from the last to the first, merging each status.
    template <class tStep> void backward(nQXHLOG100::tStatus2& status, tStep step);
};

}  // namespace nQXLOWT100
