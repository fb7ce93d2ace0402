/*
 * Merges another status into the one a handle is bound to. When both sides are the same record
 * type, the target's own merge or assign runs on the whole object; other pairings are wrapped in a
 * read-only handle and reduced to code and location, which the bound table's setCode then stores
 * or refuses.
 */
#include "qxquarl/status/tStatusRef.h"

#include "qxquarl/status/tStatusConstRef.h"

namespace nQXQuarl000 {

void tStatusRef::merge(const nQXHLOG100::tStatus2& other) const {
    if (targets<nQXHLOG100::tStatus2>()) {
        static_cast<nQXHLOG100::tStatus2*>(target_)->assign(other);
        return;
    }
    merge(tStatusConstRef(other));
}

void tStatusRef::merge(const tALStatus& other) const {
    if (targets<tALStatus>()) {
        static_cast<tALStatus*>(target_)->merge(other);
        return;
    }
    merge(tStatusConstRef(other));
}

void tStatusRef::merge(const tStatusConstRef& other) const {
    if (targets<tALStatus>()) {
        if (const auto* record = other.targetAs<tALStatus>()) {
            static_cast<tALStatus*>(target_)->merge(*record);
            return;
        }
    } else if (targets<nQXHLOG100::tStatus2>()) {
        if (const auto* status = other.targetAs<nQXHLOG100::tStatus2>()) {
            static_cast<nQXHLOG100::tStatus2*>(target_)->assign(*status);
            return;
        }
    }
    // A plain int target ends here whatever the source, as it matches neither table above.
    setCode(other.getCode(), other.getComponentName(), other.getFileName(), other.getLineNumber());
}

void tStatusRef::merge(const tStatusRef& other) const { merge(tStatusConstRef(other)); }

}  // namespace nQXQuarl000
