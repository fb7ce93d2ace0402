// Work that a register-window accessor runs while it holds its spin lock.
#pragma once

#include <qx/hlog/tStatus2.h>

namespace nQXKDX3100 {

class iAccessorAtomicOperation {
public:
    iAccessorAtomicOperation() = default;
    virtual ~iAccessorAtomicOperation() = default;
    iAccessorAtomicOperation(const iAccessorAtomicOperation&) = delete;
    iAccessorAtomicOperation& operator=(const iAccessorAtomicOperation&) = delete;

    // Runs with the accessor's spin lock held; it must not block nor take that lock again.
    virtual void execute(nQXHLOG100::tStatus2* status) = 0;
};

}  // namespace nQXKDX3100
