// Lock probes: whether another thread could take a lock now, and how many spin locks the calling
// thread holds.
#pragma once

#include "qxkdx3/tRegisterMap.h"

#include <qx/bench/kernelLayer.h>
#include <qx/dub/sync.h>

#include <cstddef>
#include <thread>

namespace qxtest {

// Another thread tries to take the lock, waiting 5 ms of the hand clock, and gives it back at once.
inline bool lockIsFree(iSync* lock) {
    bool taken = false;
    std::thread other([&] {
        taken = lock->lock(5, nullptr) != 0;
        if (taken) lock->unlock(nullptr);
    });
    other.join();
    return taken;
}

// A register map's group lock.
inline bool lockIsFree(const nQXKDX3100::nRegisterMap::tArrayGroup* group) { return lockIsFree(group->lock); }

// Spin locks the calling thread holds now (an accessor's lock among them).
inline std::size_t spinLocksHeld() { return qxbench::spinLocksHeld(); }

}  // namespace qxtest
