#include "qxkdx3/tRegisterMap.h"

namespace nQXKDX3100::nRegisterMap {

void report(tStatus2* status, std::int32_t code, const char* file, std::uint32_t line) {
    if (status != nullptr) status->setCode(code, nQXQuarl000::kComponentName, file, line);
}

void tMapCore::markDirty(std::uint32_t id, tStatus2* status) {
    if (holdsError(status)) return;
    const std::uint32_t masked = id & kIdMask;
    if (masked >= count_) {
        report(status, kUndefined, source_->inlineFile, source_->markDirtyLine);
        return;
    }
    dirtyMarks_[masked] = 1;
}

}  // namespace nQXKDX3100::nRegisterMap
