// The allocation behind the reporting placement news of the board's objects: nothing at once on an
// error status; memory from the platform allocator with the given flags, or -50352 from the caller's
// report source and line when it has none.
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

}  // namespace nQXVEXOP100
