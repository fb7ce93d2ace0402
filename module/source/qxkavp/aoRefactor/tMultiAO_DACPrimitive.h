// The DACs of one analog-output task, in the order their values appear in an update: a fixed number
// of slots, each null until a DAC is stored in it. The DACs are not owned; whoever fills the
// container deletes them. The DAC supervisor makes one per task, the KDX3 analog-output subsystem
// one for the board's DACs.
#pragma once

#include "source/qxkavp/aoRefactor/iAO_DACPrimitive.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tMultiAO_DACPrimitive {
public:
    // With a clean status, count null slots from the platform allocator (flags 4); when that fails
    // (-50352) or the status holds an error the container stays empty (count 0). Count 0 allocates
    // nothing.
    tMultiAO_DACPrimitive(std::uint32_t count, nQXHLOG100::tStatus2& status);
    // Frees the slots only.
    ~tMultiAO_DACPrimitive();
    tMultiAO_DACPrimitive(const tMultiAO_DACPrimitive&) = delete;
    tMultiAO_DACPrimitive& operator=(const tMultiAO_DACPrimitive&) = delete;

    // An index at or past the count reports -50150 and stores nothing (returns null).
    void setDAC(std::uint32_t index, iAO_DACPrimitive* dac, nQXHLOG100::tStatus2& status);
    // Inline: each update of a task's values asks for every DAC in turn.
    iAO_DACPrimitive* getDAC(std::uint32_t index, nQXHLOG100::tStatus2& status) const {
        if (status.isFatal()) return nullptr;
        if (index >= count_) return reportIndexBeyondCount(status);
        return dacs_[index];
    }

    std::uint32_t getCount() const { return count_; }

private:
    // getDAC's -50150; null.
    static iAO_DACPrimitive* reportIndexBeyondCount(nQXHLOG100::tStatus2& status);

    std::uint32_t count_;
    iAO_DACPrimitive** dacs_;
};

}  // namespace nQXVEXOP100
