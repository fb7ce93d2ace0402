#include "source/qxkavp/kdx3/hwtspPrimitiveSteps.h"

#include "qxquarl/status/tStatusRef.h"

namespace nQXVEXOP100 {
namespace nHWTSPPrimitive {

void* openEventAndAllocate(const iSync::tParam& eventParam, std::size_t controllerSize, iSync*& event,
                           nQXHLOG100::tStatus2& status) {
    std::int32_t code = 0;
    event = syncOpen(eventParam, &code);
    if (event == nullptr) {
        // The controller would wait on, and the handlers signal, an event that is not there.
        nQXQuarl000::tStatusRef(status).merge(code < 0 ? code : nQXQuarl000::nStatusCode::kOutOfMemory);
        return nullptr;
    }
    std::int32_t allocation = 0;
    void* memory = _memNewUsingCRT(controllerSize, 4, &allocation);
    if (memory == nullptr) {
        nQXQuarl000::tStatusRef(status).merge(allocation < 0 ? allocation : nQXQuarl000::nStatusCode::kOutOfMemory);
        return nullptr;
    }
    return memory;
}

}  // namespace nHWTSPPrimitive
}  // namespace nQXVEXOP100
