// Test-facing side of the resource library. The module never includes this header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXVEN100 {
class iResourceManager;
}

namespace qxbench {

// getResourceManager answers this manager from now on; null restores the library's own.
void setResourceManager(nQXVEN100::iResourceManager* manager);
// The library's own manager, whatever stands in its place.
nQXVEN100::iResourceManager& libraryResourceManager();
// From now on getResourceManager reports the error code and answers null; 0 ends that.
void failResourceManager(std::int32_t code);
// What the library's manager holds now.
std::size_t resourceRegistrations();
std::size_t resourceReservations();
// Drops everything the library's manager holds, without calling a pool.
void clearResourceManager();

}  // namespace qxbench
