// The kernel layer's heap: ordinary memory behind the allocation gate, so tests can fail any call.
#include "../bench/allocationFaults.h"

#include <qx/wep/wepMemory.h>

#include <cstdlib>

extern "C" {

void* nQXWEP100_malloc(std::size_t bytes) {
    qxbench::detail::allocationRequested(bytes);
    if (!qxbench::detail::allocationMayProceed()) return nullptr;
    void* memory = std::malloc(bytes == 0 ? 1 : bytes);
    if (memory != nullptr) qxbench::detail::allocationMade();
    return memory;
}

void nQXWEP100_free(void* memory) {
    if (memory == nullptr) return;
    qxbench::detail::allocationFreed();
    std::free(memory);
}

std::size_t nQXWEP100_getPageSize(void) { return 4096; }
}
