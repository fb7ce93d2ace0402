// A block accessor whose spin lock cannot be taken: lock reports the test accessors' refusal (-50400
// from "test/accessor", line 1) and answers false; every access passes through. tLockRefusedOn puts
// one in place of a register map's accessor for its scope, so that what exchanges an interrupt
// record's handlers under that lock (the record's controller reads the accessor from the map) sees
// the refusal, and puts the map's own accessor back when it goes.
#pragma once

#include "support/tForwardingAccessor.h"

namespace qxtest {

class tLockRefusingAccessor : public tForwardingAccessor {
public:
    using tForwardingAccessor::tForwardingAccessor;
    bool lock(tStatus2& s) override {
        refuse(&s);
        return false;
    }
    void unlock(tStatus2&) override {}
};

template <class tMap> class tLockRefusedOn {
public:
    explicit tLockRefusedOn(tMap& map) : map_(map), original_(map.accessor), refusing_(*map.accessor) {
        map_.accessor = &refusing_;
    }
    ~tLockRefusedOn() { map_.accessor = original_; }
    tLockRefusedOn(const tLockRefusedOn&) = delete;
    tLockRefusedOn& operator=(const tLockRefusedOn&) = delete;

private:
    tMap& map_;
    nQXKDX3100::iKDX3BusAccessor* const original_;
    tLockRefusingAccessor refusing_;
};

}  // namespace qxtest
