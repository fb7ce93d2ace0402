// Digital resource library: a supervisor whose lines other supervisors of the task may read. The
// programmable-I/O change detection finds it in the task's supervisor map by this class identity and
// hands its readable primitive to the change-detection primitive, which reads the line values of each
// change through it. A supervisor carries this face beside its supervisor interface.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/wof/iDigReadablePrim.h>

namespace nQXWOF100 {

class iDigReadablePrimSup {
public:
    static void* ___classID;

    virtual void* ___TEXHUNDynamicCast(void* const* classID) { return classID == &___classID ? this : nullptr; }
    virtual const void* ___TEXHUNDynamicCast(void* const* classID) const {
        return classID == &___classID ? this : nullptr;
    }
    virtual ~iDigReadablePrimSup() = default;

    // The object the line values are read from, or null (null at once when the status holds an error).
    virtual iDigReadablePrim* getReadablePrimitive(nQXHLOG100::tStatus2& status) = 0;

protected:
    iDigReadablePrimSup() = default;
    iDigReadablePrimSup(const iDigReadablePrimSup&) = default;
    iDigReadablePrimSup& operator=(const iDigReadablePrimSup&) = default;
};

}  // namespace nQXWOF100
