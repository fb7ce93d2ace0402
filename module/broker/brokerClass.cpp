/*
 * Holds the shared functions that broker classes register and call, each reporting through the
 * caller's status, where a negative value is an error.
 */
#include "broker/brokerClass.h"
#include "qxquarl/status/statusCodes.h"

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXVUX100 {

tClass* classOfObject(const tObject* object, tClass* ownClass, std::int32_t& status) {
    tClass** slot = object->getTObjectClass(status);
    // A filled slot wins over ownClass; with an error status an empty slot stays empty and null is
    // returned.
    if (*slot == nullptr && status >= 0) *slot = ownClass;
    return *slot;
}

std::int32_t deleteBrokerObject(tObject* object, std::int32_t& status) {
    // tObject's class-specific operator delete hands the memory back to the platform allocator.
    if (status >= 0 && object != nullptr) delete object;
    return status;
}

tObject* refuseAbstractInstance(std::int32_t& status) {
    if (nQXQuarl000::mayStoreCode(status, nStatusCode::kAbstractClass)) status = nStatusCode::kAbstractClass;
    return nullptr;
}

std::int32_t refuseAbstractDelete(tObject*, std::int32_t& status) {
    if (nQXQuarl000::mayStoreCode(status, nStatusCode::kAbstractClass)) status = nStatusCode::kAbstractClass;
    return status;
}

}  // namespace nQXVUX100
