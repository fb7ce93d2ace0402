// A broker object (a class derived from nQXVUX100::tObject) built in memory of the platform allocator,
// as the module builds them, and deleted through its virtual destructor, whose operator delete hands the
// memory back to that allocator. Global new would not match that delete.
#pragma once

#include <qx/dub/memory.h>
#include <qx/vux/tObject.h>

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace qxtest {

template <class T> struct tObjectDeleter {
    void operator()(T* object) const { delete object; }
};
template <class T> using tObjectPointer = std::unique_ptr<T, tObjectDeleter<T>>;

// Null when the allocator has no memory.
template <class T, class... tArgs> tObjectPointer<T> newObject(tArgs&&... args) {
    static_assert(std::is_base_of_v<nQXVUX100::tObject, T>, "only broker objects free through tObject");
    void* memory = _memNewUsingCRT(sizeof(T), 4, nullptr);
    if (memory == nullptr) return nullptr;
    return tObjectPointer<T>(::new (memory) T(std::forward<tArgs>(args)...));
}

}  // namespace qxtest
