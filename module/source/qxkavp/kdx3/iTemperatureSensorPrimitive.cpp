#include "source/qxkavp/kdx3/iTemperatureSensorPrimitive.h"

#include "qxquarl/status/statusCodes.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {

void* iTemperatureSensorPrimitive::operator new(std::size_t size, tStatus2& status,
                                                const nQXQuarl000::tReportSource& source,
                                                std::uint32_t line) noexcept {
    if (status.isFatal()) return nullptr;
    void* memory = _memNewUsingCRT(size, 4, nullptr);
    if (memory == nullptr) source.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, line);
    return memory;
}

void iTemperatureSensorPrimitive::operator delete(void* memory) noexcept { _memDelete(memory); }

}  // namespace nQXVEXOP100
