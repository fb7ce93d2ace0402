// A fresh local status for undo and clean-up steps, which must run even when the caller's status
// already holds an error; at the end of the scope it is merged into the caller's, keeping its first error.
#pragma once

#include "qxquarl/status/tStatus2.h"

namespace nQXYORREL_1_0::nStatus {

template <typename T> class tCleanupStatus;

template <> class tCleanupStatus<nQXHLOG100::tStatus2> {
public:
    explicit tCleanupStatus(nQXHLOG100::tStatus2& caller) : caller_(&caller) {}
    // The local status's own destructor then frees its description.
    ~tCleanupStatus() { caller_->assign(local_); }
    tCleanupStatus(const tCleanupStatus&) = delete;
    tCleanupStatus& operator=(const tCleanupStatus&) = delete;

    nQXHLOG100::tStatus2& getStatus() { return local_; }

private:
    nQXHLOG100::tStatus2* caller_;
    nQXHLOG100::tStatus2 local_;
};

}  // namespace nQXYORREL_1_0::nStatus
