/*
 * Routes the status-taking forms of new and delete to the platform allocator, with one shared
 * helper turning a null result into a reported status.
 */
#include "qxadub/protons/memoryAllocation.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace {
constexpr nQXQuarl000::tReportSource kSource("qxadub/protons/memoryAllocation");

void* allocate(std::size_t size, nQXVEXOR100::nQXADUBS100::tStatus& status, std::uint32_t line) {
    // An earlier error stays in place and no memory is requested.
    if (status.isFatal()) return nullptr;
    void* memory = _memNewUsingCRT(size, 4, nullptr);
    if (memory == nullptr) kSource.report(status, nStatusCode::kALResourceFailure, line);
    return memory;
}
}  // namespace

// Being noexcept, a null return makes the new expression skip construction and yield null, so
// callers must check the status or pointer.
void* operator new(std::size_t size, nQXVEXOR100::nQXADUBS100::tStatus& status, int) noexcept {
    return allocate(size, status, 287);
}
void* operator new[](std::size_t size, nQXVEXOR100::nQXADUBS100::tStatus& status, int) noexcept {
    return allocate(size, status, 342);
}
void operator delete(void* memory, nQXVEXOR100::nQXADUBS100::tStatus&, int) noexcept { _memDelete(memory); }
void operator delete[](void* memory, nQXVEXOR100::nQXADUBS100::tStatus&, int) noexcept { _memDelete(memory); }
