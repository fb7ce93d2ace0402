/*
 * Sensor objects are taken from and given back to the platform allocator as a pair: allocation
 * reports its failure through the caller's status, and release goes to the allocator's matching
 * call.
 */
#include "source/qxkavp/kdx3/iTemperatureSensorPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {

void* iTemperatureSensorPrimitive::operator new(std::size_t size, tStatus2& status,
                                                const nQXQuarl000::tReportSource& source,
                                                std::uint32_t line) noexcept {
    return allocateOrReport(size, 4, status, source, line);
}

void iTemperatureSensorPrimitive::operator delete(void* memory) noexcept { _memDelete(memory); }

}  // namespace nQXVEXOP100
