// Objects of the chip library built in place in memory from the platform allocator, and destroyed
// back into it.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

#include <cstdint>
#include <new>
#include <utility>

namespace nQXKDX3100 {

// Null at once on an error status; null with -50352 reported at the caller's source and line when
// the allocator has no memory.
template <typename T, typename... tArgs>
T* makePlatformObject(nQXHLOG100::tStatus2& status, const nQXQuarl000::tReportSource& source, std::uint32_t line,
                      tArgs&&... args) {
    if (status.isFatal()) return nullptr;
    void* memory = _memNewUsingCRT(sizeof(T), 4, nullptr);
    if (memory == nullptr) {
        source.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, line);
        return nullptr;
    }
    return ::new (memory) T(std::forward<tArgs>(args)...);
}

// Destroys the object, if any, and clears the pointer.
template <typename T> void destroyPlatformObject(T*& object) {
    if (object == nullptr) return;
    object->~T();
    _memDelete(object);
    object = nullptr;
}

}  // namespace nQXKDX3100
