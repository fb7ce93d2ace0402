// Creating broker objects by class name and destroying them through their class, each reporting
// into a plain int32 code. Objects created by name are never deleted any other way.
#pragma once

#include "broker/brokerClass.h"
#include "qxquarl/status/statusCodes.h"

namespace nQXVUX100 {

// Deletes the object through its class (getClass, then the class's delete function); a null
// object is ignored. An object whose class is unknown is left alone with kClassNotRegistered.
void destroyObject(tObject* object, std::int32_t& code);

// The same through an interface of a broker object.
template <class T> void destroyObject(T* pointer, std::int32_t& code) {
    if (pointer == nullptr) return;
    if (tObject* object = pointer->___VUXGetTObject(); object != nullptr) destroyObject(object, code);
}

// A new instance of the class registered under the name, as a T; null when the code holds an
// error, when the broker reports one, or (with -89000, kCastFailed) when there is no instance or it is not
// a T. An instance that is not handed out is deleted again, on a fresh code merged afterwards.
template <class T> T* createObject(const char* qualifiedName, std::int32_t& code) {
    if (code < 0) return nullptr;
    const tClass found(qualifiedName, code);
    if (code < 0) return nullptr;
    tObject* instance = found.newInstance(code);
    if (code >= 0) {
        if (instance != nullptr) {
            if (void* object = instance->___TEXHUNDynamicCast(&T::___classID); object != nullptr)
                return static_cast<T*>(object);
        }
        code = nQXQuarl000::nStatusCode::kCastFailed;
    }
    if (instance != nullptr) {
        std::int32_t undo = 0;
        destroyObject(instance, undo);
        if (nQXQuarl000::mayStoreCode(code, undo)) code = undo;
    }
    return nullptr;
}

}  // namespace nQXVUX100
