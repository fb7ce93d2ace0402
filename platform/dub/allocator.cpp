/*
 * Hands out zeroed heap blocks and tells the fault-injection counters of each request, block made
 * and block freed. An injected failure looks like a real one: null is returned, and kOutOfMemory
 * is stored unless the status already holds an error.
 */
#include "../bench/allocationFaults.h"
#include "../statusCodes.h"

#include <qx/bench/testbench.h>
#include <qx/dub/memory.h>

#include <cstdlib>
#include <cstring>

void* _memNewUsingCRT(std::size_t size, std::uint32_t flags, std::int32_t* status) {
    qxbench::detail::allocationRequested(size);
    // Callers pass 4, or 0 from the object-broker factories; any other value is the caller's fault.
    if (flags != 0 && flags != 4)
        qxbench::reportFailure("allocation with flags %u, which the allocator does not know", flags);
    if (!qxbench::detail::allocationMayProceed()) {
        if (status != nullptr && *status >= 0) *status = qxstatus::kOutOfMemory;
        return nullptr;
    }
    // A request for 0 bytes gets one, so null always means failure.
    void* memory = std::calloc(1, size == 0 ? 1 : size);
    if (memory == nullptr) {
        if (status != nullptr && *status >= 0) *status = qxstatus::kOutOfMemory;
        return nullptr;
    }
    qxbench::detail::allocationMade();
    return memory;
}

void _memDelete(void* memory) {
    // Returns before the counter, so a null does not lower the live count.
    if (memory == nullptr) return;
    qxbench::detail::allocationFreed();
    std::free(memory);
}

void rokaCopyMemory(const void* source, void* destination, std::size_t bytes, std::uint32_t, std::uint32_t) {
    // The source comes first here, the reverse of memmove, and the two ranges may overlap.
    if (bytes != 0) std::memmove(destination, source, bytes);
}
