/*
 * Looks up an object's class and has that class delete it, leaving the object alone when the
 * lookup yields null.
 */
#include "broker/objectHelpers.h"

namespace nQXVUX100 {

void destroyObject(tObject* object, std::int32_t& code) {
    if (object == nullptr) return;
    const tClass* objectClass = object->getClass(code);
    // An error already in code also leads here if the object's class slot is empty.
    if (objectClass == nullptr) {
        if (nQXQuarl000::mayStoreCode(code, kClassNotRegistered)) code = kClassNotRegistered;
        return;
    }
    objectClass->deleteInstance(object, code);
}

}  // namespace nQXVUX100
