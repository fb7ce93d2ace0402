// Where a primitive stands in its life cycle: 5 built and not yet usable, 1 configured and to be
// programmed, 2 programmed; 0, 3 and 4 exist with their setters and tests. Embedded in the analog-input
// front ends and the analog triggers. The word is stored atomically and read with an atomic load, so a
// reader on another thread (a usability query during a commit) sees the old or the new value, never a
// torn one; it orders nothing else of its primitive.
#pragma once

#include <qx/dub/atomic.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tPrimitiveState {
public:
    // The word is built as 0 and then set to 5.
    tPrimitiveState();
    tPrimitiveState(const tPrimitiveState&) = delete;
    tPrimitiveState& operator=(const tPrimitiveState&) = delete;

    virtual ~tPrimitiveState();
    virtual void setState0();
    virtual void setState1();
    virtual void setState2();
    virtual void setState3();
    virtual void setState4();
    virtual void setState5();
    virtual bool isState0() const;
    virtual bool isState1() const;
    virtual bool isState2() const;
    virtual bool isState3() const;
    virtual bool isState4() const;
    virtual bool isState5() const;
    virtual std::uint32_t getState() const;

private:
    tSyncAtomicU32 word_;
};

}  // namespace nQXVEXOP100
