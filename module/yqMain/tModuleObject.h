// Storage for one module-wide object. Trivially constructible and destructible, so the C++ runtime
// never builds or tears it down: an initialiser of the static-initialiser list builds the object at
// load and queues its teardown on the exit list.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "yqMain/exitList.h"
#include "yqMain/yqMain.h"

#include <new>
#include <utility>

template <typename T> class tModuleObject {
public:
    // Builds the object and queues its teardown. When the teardown cannot be queued the object is
    // destroyed again at once and the load step is told (-50352), so nothing outlives the module.
    template <typename... tArgs> void build(tArgs&&... args) {
        object_ = ::new (storage_) T(std::forward<tArgs>(args)...);
        if (registerExitHandler(&teardown, this, moduleExitList()) == 0) return;
        destroy();
        reportInitialiserFailure(nQXQuarl000::nStatusCode::kOutOfMemory);
    }

    // Null while the module is not loaded.
    T* get() const { return object_; }

private:
    static void teardown(void* argument) { static_cast<tModuleObject*>(argument)->destroy(); }
    void destroy() {
        object_->~T();
        object_ = nullptr;
    }

    alignas(T) unsigned char storage_[sizeof(T)];
    T* object_;
};
