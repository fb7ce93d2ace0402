// A scoped local status of a concrete type, for code that holds a status handle but calls an
// operation wanting a tStatus2, a plain code or an abstraction-layer record.
#pragma once

#include "qxquarl/status/tStatusConstRef.h"
#include "qxquarl/status/tStatusRef.h"

namespace nQXQuarl000 {

// T is int, nQXHLOG100::tStatus2 or nQXVEXOR100::nQXADUBS100::tStatus (in its code-only form).
// The local status starts with the parent's code, so a branch of a failed status starts failed; at
// the end of the scope it is merged into the parent by the merge rule.
template <typename T> class tStatusBranch {
public:
    explicit tStatusBranch(const tStatusRef& parent) : parent_(parent), local_() {
        tStatusRef(local_).merge(parent_);
    }
    ~tStatusBranch() { parent_.merge(local_); }
    tStatusBranch(const tStatusBranch&) = delete;
    tStatusBranch& operator=(const tStatusBranch&) = delete;

    T& getStatus() { return local_; }

private:
    tStatusRef parent_;
    T local_;
};

}  // namespace nQXQuarl000
