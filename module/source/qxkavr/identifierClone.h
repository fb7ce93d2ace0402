// clone of the resource identifiers: a new instance of the class the identifier is registered under,
// which fill makes a copy of it. Null at once on an error; null with -89000 when the broker gives no
// instance of the class (the instance, if any, is deleted through its class on a fresh code merged
// afterwards).
#pragma once

#include "broker/objectHelpers.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tMergeRule.h"

#include <cstdint>

namespace nQXVEXOR100::nIdentifierClone {

template <class Self, class tFill>
nQXVUX100::iCloneable* cloneRegistered(const Self& self, std::int32_t& status, tFill fill) {
    if (status < 0) return nullptr;
    nQXVUX100::tClass* cls = self.getClass(status);
    nQXVUX100::tObject* instance = cls != nullptr ? cls->newInstance(status) : nullptr;
    if (instance != nullptr && status >= 0) {
        if (void* found = instance->___TEXHUNDynamicCast(&Self::___classID)) {
            auto* copy = static_cast<Self*>(found);
            fill(*copy);
            return copy;
        }
    }
    if (nQXQuarl000::mayStoreCode(status, nQXQuarl000::nStatusCode::kCastFailed))
        status = nQXQuarl000::nStatusCode::kCastFailed;
    if (instance != nullptr) {
        std::int32_t undo = 0;
        nQXVUX100::destroyObject(instance, undo);
        if (nQXQuarl000::mayStoreCode(status, undo)) status = undo;
    }
    return nullptr;
}

}  // namespace nQXVEXOR100::nIdentifierClone
