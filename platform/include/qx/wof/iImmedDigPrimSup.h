// Digital resource library: a supervisor that holds an immediate digital line primitive. Its lines
// are readable by the other supervisors of the task.
#pragma once

#include <qx/wof/iDigReadablePrimSup.h>

namespace nQXWOF100 {

class iImmedDigPrimSup : public iDigReadablePrimSup {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : iDigReadablePrimSup::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : iDigReadablePrimSup::___TEXHUNDynamicCast(classID);
    }
    ~iImmedDigPrimSup() override = default;

protected:
    iImmedDigPrimSup() = default;
    iImmedDigPrimSup(const iImmedDigPrimSup&) = default;
    iImmedDigPrimSup& operator=(const iImmedDigPrimSup&) = default;
};

}  // namespace nQXWOF100
