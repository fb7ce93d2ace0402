// Holds a register map's group locks (a lock set) for a scope. They are taken on the caller's status
// (not at all when that holds an error; a status may be null, as everywhere in the maps) and always
// released at the end of the scope, on a fresh status merged into the caller's afterwards: an unlock
// under an error status would release nothing.
#pragma once

#include "qxkdx3/tRegisterMap.h"

namespace nQXKDX3100 {

template <class tMapType> class tGroupLockGuard {
public:
    using tLockSet = typename tMapType::tLockSet;

    // Takes the flagged groups in ascending order. When one cannot be taken, the map has released the
    // others already and reported into the status: the guard then holds nothing.
    tGroupLockGuard(tMapType& map, const tLockSet& set, nQXHLOG100::tStatus2* status)
        : map_(map), set_(set), status_(status), held_(false) {
        if (nRegisterMap::holdsError(status)) return;
        nQXHLOG100::tStatus2 local;
        map_.lock(set_, &local);
        held_ = !local.isFatal();
        merge(local);
    }
    ~tGroupLockGuard() { release(); }
    tGroupLockGuard(const tGroupLockGuard&) = delete;
    tGroupLockGuard& operator=(const tGroupLockGuard&) = delete;

    bool isHeld() const { return held_; }

    // Releases before the end of the scope, in descending order; afterwards the guard does nothing.
    void release() {
        if (!held_) return;
        held_ = false;
        nQXHLOG100::tStatus2 local;
        map_.unlock(set_, &local);
        merge(local);
    }

private:
    void merge(const nQXHLOG100::tStatus2& local) {
        if (status_ != nullptr) status_->assign(local);
    }

    tMapType& map_;
    tLockSet set_;
    nQXHLOG100::tStatus2* status_;
    bool held_;
};

}  // namespace nQXKDX3100
