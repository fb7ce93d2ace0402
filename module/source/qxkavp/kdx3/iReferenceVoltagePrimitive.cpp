/*
 * Supplies class-specific allocation in which the creator names the report source and line, so a
 * failed allocation is reported as the creator's own; delete returns the memory through
 * _memDelete.
 */
#include "source/qxkavp/kdx3/iReferenceVoltagePrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {

void* iReferenceVoltagePrimitive::operator new(std::size_t size, tStatus2& status,
                                               const nQXQuarl000::tReportSource& source,
                                               std::uint32_t line) noexcept {
    return allocateOrReport(size, 4, status, source, line);
}

void iReferenceVoltagePrimitive::operator delete(void* memory) noexcept { _memDelete(memory); }

}  // namespace nQXVEXOP100
