// Holds the triggers map's PFI lock for a scope: the lock of the map's PFI output-select group,
// which also serialises every change of the PFI direction register. The PFI digital lines take it
// around their direction and output-select writes, the communication routing around its PFI 10
// writes; both share the one map shadow of those registers.
#pragma once

#include "qxkdx3/tGroupLockGuard.h"
#include "qxkdx3/tTriggers.gen.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tTriggersPFILockGuard {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tTriggers = nQXKDX3100::tTriggers;
    // The array group of tTriggers::tPFI_OutputSelectRegister_t.
    static constexpr std::uint32_t kPFIGroup = 1;

    // Taken on the status as a group lock is (nothing under an error; a lock that cannot be taken is
    // reported into it); released at the end of the scope whatever the status holds then.
    tTriggersPFILockGuard(tTriggers& triggers, tStatus2* status) : guard_(triggers, lockSet(), status) {}
    tTriggersPFILockGuard(const tTriggersPFILockGuard&) = delete;
    tTriggersPFILockGuard& operator=(const tTriggersPFILockGuard&) = delete;

    bool isHeld() const { return guard_.isHeld(); }
    void release() { guard_.release(); }

    static tTriggers::tLockSet lockSet() {
        tTriggers::tLockSet set{};
        set.flags[kPFIGroup] = 1;
        return set;
    }

private:
    nQXKDX3100::tGroupLockGuard<tTriggers> guard_;
};

}  // namespace nQXVEXOP100
