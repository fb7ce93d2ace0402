// The allocation behind the reporting placement news of the board's objects: nothing at once on an
// error status; memory from the platform allocator with the given flags, or -50352 from the caller's
// report source and line when it has none. tReportingAllocation gives a class that new and its
// delete, for objects whose creator names the source and line.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>
#include <qx/hlog/tStatus2.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

inline void* allocateOrReport(std::size_t size, std::uint32_t flags, nQXHLOG100::tStatus2& status,
                              const nQXQuarl000::tReportSource& source, std::uint32_t line) noexcept {
    if (status.isFatal()) return nullptr;
    void* memory = _memNewUsingCRT(size, flags, nullptr);
    if (memory == nullptr) source.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, line);
    return memory;
}

template <std::uint32_t kFlags> class tReportingAllocation {
public:
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status,
                              const nQXQuarl000::tReportSource& source, std::uint32_t line) noexcept {
        return allocateOrReport(size, kFlags, status, source, line);
    }
    static void operator delete(void* memory) noexcept { _memDelete(memory); }
    // The match of the placement new, for a construction that does not complete.
    static void operator delete(void* memory, nQXHLOG100::tStatus2&, const nQXQuarl000::tReportSource&,
                                std::uint32_t) noexcept {
        _memDelete(memory);
    }

protected:
    tReportingAllocation() = default;
    ~tReportingAllocation() = default;
};

}  // namespace nQXVEXOP100
