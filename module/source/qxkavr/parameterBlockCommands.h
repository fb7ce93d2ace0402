// Bodies of supervisor commands that read their argument from the in block and answer through the out
// block: the blocks checked (tParameterBlockValidateHelper), the argument read, the answer written.
// Every helper does nothing when the status already holds an error.
#pragma once

#include "source/qxkavr/tParameterBlockValidateHelper.h"

#include "qxquarl/status/tStatus2.h"

#include <qx/ven/iControlParameterBlock.h>

#include <cstdint>

namespace nQXVEXOR100::nParameterBlockCommands {

// Both blocks there (-50004) and one u32 read from in, its block status checked; false on any error.
inline bool readArgument(nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                         std::uint32_t& argument, nQXHLOG100::tStatus2& status) {
    tParameterBlockValidateHelper::checkNotNull(in, status);
    tParameterBlockValidateHelper::checkNotNull(out, status);
    if (status.isFatal()) return false;
    std::int32_t block = 0;
    argument = in->readU32(block);
    tParameterBlockValidateHelper::checkBlockStatus(block, status);
    return status.isNotFatal();
}

// A count as one u64 in out: read(status) gives it, and it is written only when the read reported no
// error.
template <class tRead>
void writeCount(nQXVEN100::iControlParameterBlock* out, tRead read, nQXHLOG100::tStatus2& status) {
    tParameterBlockValidateHelper::checkNotNull(out, status);
    if (status.isFatal()) return;
    const std::uint64_t count = read(status);
    if (status.isFatal()) return;
    std::int32_t block = 0;
    out->writeU64(count, block);
    tParameterBlockValidateHelper::checkBlockStatus(block, status);
}

// A new interval from in, applied (apply(interval, status)) only when mayApply; out tells as one u32
// whether it was applied without error (1) or not (0).
template <class tApply>
void setInterval(nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out, bool mayApply,
                 tApply apply, nQXHLOG100::tStatus2& status) {
    std::uint32_t interval = 0;
    if (!readArgument(in, out, interval, status)) return;
    std::uint32_t applied = 0;
    if (mayApply) {
        apply(interval, status);
        applied = status.isNotFatal() ? 1 : 0;
    }
    std::int32_t block = 0;
    out->writeU32(applied, block);
    tParameterBlockValidateHelper::checkBlockStatus(block, status);
}

}  // namespace nQXVEXOR100::nParameterBlockCommands
