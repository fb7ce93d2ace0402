// The register write of the routables over a register map: the code's register id selects the
// register object, whose writeField stores the field in its shadow and flushes it when it changed.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavr/kdx3/routingCode.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOR100 {

// Ids at or above the map's count, or without a register object: -50003 from the map's source.
template <class tMapType>
void writeRoutedField(tMapType& map, std::uint32_t code, std::uint32_t source, nQXHLOG100::tStatus2& status,
                      const nQXQuarl000::tReportSource& mapSource, std::uint32_t line) {
    if (status.isFatal()) return;
    const std::uint32_t id = nRoutingCode::registerId(code);
    if (id >= tMapType::kRegisterCount || map.reg[id] == nullptr) {
        mapSource.report(status, nQXQuarl000::nStatusCode::kOutOfRange, line);
        return;
    }
    map.reg[id]->writeField(nRoutingCode::fieldId(code), source, &status, false);
}

}  // namespace nQXVEXOR100
