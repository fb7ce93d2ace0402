// The shape of a broker class: the class-identity casts, getClass, ___VUXGetTObject and the slot
// that holds the class's registration while the module is loaded.
//
//   class tFoo : public iBar, public virtual nQXVUX100::tObject {
//       QX_BROKER_CLASS(tFoo, iBar, nQXVUX100::tObject)
//       ...
//
// and, at global scope in the class's source file, one registration line (classRegistration.h).
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tMergeRule.h"
#include "qxtexhun/classIdentity.h"

#include <qx/dub/memory.h>
#include <qx/vux/tClassImplementation.h>

#include <cstddef>
#include <new>

namespace nQXVUX100 {

// Where a class's registration object lives: static storage with no constructor of its own, built
// by the class's initialiser at load and destroyed by the exit list at unload.
struct tRegistrationSlot {
    alignas(tClassImplementation) unsigned char storage[sizeof(tClassImplementation)];
    tClassImplementation* object;  // null while the class is not registered
};

// getClass of every broker class: the class recorded in the object; an empty slot takes the
// class's own class object (its registration, or the one a library keeps for it), unless the status
// holds an error.
tClass* classOfObject(const tObject* object, tClass* ownClass, std::int32_t& status);
inline tClass* classOfObject(const tObject* object, const tRegistrationSlot& registration, std::int32_t& status) {
    return classOfObject(object, registration.object, status);
}

// Factory of a concrete class: a default-constructed instance in memory of the platform allocator.
template <class T> tObject* newBrokerObject(std::int32_t& status) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "the platform allocator aligns to max_align_t");
    if (status < 0) return nullptr;
    void* memory = _memNewUsingCRT(sizeof(T), 0, &status);
    if (memory == nullptr) return nullptr;
    return static_cast<tObject*>(::new (memory) T());
}

// Delete function of a concrete class: the deleting destructor, when the status holds no error.
std::int32_t deleteBrokerObject(tObject* object, std::int32_t& status);

// Factory and delete function of an abstract class or interface: both refuse with -88306
// (nStatusCode::kAbstractClass).
tObject* refuseAbstractInstance(std::int32_t& status);
std::int32_t refuseAbstractDelete(tObject* object, std::int32_t& status);

}  // namespace nQXVUX100

#define QX_BROKER_CLASS(Self, ...) \
    QX_CLASS_IDENTITY(Self, __VA_ARGS__) \
    ::nQXVUX100::tClass* getClass(std::int32_t& status) const override { \
        return ::nQXVUX100::classOfObject(this, ___registration, status); \
    } \
    ::nQXVUX100::tObject* ___VUXGetTObject() override { return this; } \
    static ::nQXVUX100::tClassImplementation* ___getClassImplementation() { return ___registration.object; } \
    static inline ::nQXVUX100::tRegistrationSlot ___registration{};
