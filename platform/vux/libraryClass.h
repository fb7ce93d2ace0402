// Internal to the platform: the classes that a library keeps for its own broker objects. They are
// unlisted (never found by name) and share one factory, delete function and getClass.
#pragma once

#include <qx/dub/memory.h>
#include <qx/vux/tClassImplementation.h>

#include <new>

namespace nQXVUX100::detail {

// A default-constructed instance in memory of the platform allocator.
template <class T> tObject* newLibraryObject(std::int32_t& status) {
    if (status < 0) return nullptr;
    void* memory = _memNewUsingCRT(sizeof(T), 0, &status);
    if (memory == nullptr) return nullptr;
    return static_cast<tObject*>(::new (memory) T());
}

// The deleting destructor, when the status holds no error.
std::int32_t deleteLibraryObject(tObject* object, std::int32_t& status);

// The class of T, built on first use in storage that is never torn down: an object that outlives
// every user (in a global status, say) can still be deleted through it.
template <class T> tClass* libraryClass(const char* name) {
    alignas(tClassImplementation) static unsigned char storage[sizeof(tClassImplementation)];
    static tClassImplementation* const implementation = ::new (storage) tClassImplementation(
        tClassImplementation::kUnlisted, name, &newLibraryObject<T>, &deleteLibraryObject, &T::___classID);
    return implementation;
}

// getClass of a broker object: the class recorded in it; an empty slot takes the given class,
// unless the status holds an error.
tClass* classOf(const tObject& object, tClass* own, std::int32_t& status);

}  // namespace nQXVUX100::detail
