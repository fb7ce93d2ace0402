// Digital resource library: a supervisor whose line primitive other supervisors of the task may read
// (change detection reads the port value of each change through it).
#pragma once

#include <qx/hej/iImmedDigPrim.h>
#include <qx/hlog/tStatus2.h>

namespace nQXWOF100 {

class iDigReadablePrimSup {
public:
    static void* ___classID;

    virtual void* ___TEXHUNDynamicCast(void* const* classID) { return classID == &___classID ? this : nullptr; }
    virtual const void* ___TEXHUNDynamicCast(void* const* classID) const {
        return classID == &___classID ? this : nullptr;
    }
    virtual ~iDigReadablePrimSup() = default;

    // The line primitive held now (null when none); null at once when the status holds an error.
    virtual nQXHEJ100::iImmedDigPrim* getReadablePrimitive(nQXHLOG100::tStatus2& status) = 0;

protected:
    iDigReadablePrimSup() = default;
    iDigReadablePrimSup(const iDigReadablePrimSup&) = default;
    iDigReadablePrimSup& operator=(const iDigReadablePrimSup&) = default;
};

}  // namespace nQXWOF100
