// Storage for one module-wide object. Trivially constructible and destructible, so the C++ runtime
// never builds or tears it down: the module's initialiser list constructs the object at load and
// its exit list destroys it at unload.
#pragma once

#include <new>
#include <utility>

namespace nQXLOWT100 {

template <typename T>
class tModuleObject {
public:
    template <typename... tArgs>
    T* construct(tArgs&&... args) {
        object_ = new (storage_) T(std::forward<tArgs>(args)...);
        return object_;
    }
    void destroy() {
        if (object_ == nullptr) return;
        object_->~T();
        object_ = nullptr;
    }
    // Null while the module is not loaded.
    T* get() const { return object_; }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
    T* object_;
};

}  // namespace nQXLOWT100
