// The routables over a register map: a route writes a field of the register the code's id selects
// (the register object stores it in its shadow and flushes it when it changed), and commit pushes
// posted writes out through the map's accessor.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavr/kdx3/routingCode.h"
#include "source/qxkavr/kdx3/tEachPairRoutable.h"

#include <cstdint>

namespace nQXVEXOR100 {

template <class tMap> class tMapRoutable : public tEachPairRoutable {
public:
    void commit(tStatus2& status) override {
        if (status.isFatal() || map_ == nullptr || map_->accessor == nullptr) return;
        map_->accessor->flush();
    }

    bool hasMap() const { return map_ != nullptr; }

protected:
    explicit tMapRoutable(tMap* map) : map_(map) {}

    // No map, an id at or above the map's count, or one without a register object: -50003 from the
    // map's source at the given line.
    void writeRoutedField(std::uint32_t code, std::uint32_t source, tStatus2& status,
                          const nQXQuarl000::tReportSource& mapSource, std::uint32_t line) {
        if (status.isFatal()) return;
        const std::uint32_t id = nRoutingCode::registerId(code);
        if (map_ == nullptr || id >= tMap::kRegisterCount || map_->reg[id] == nullptr) {
            mapSource.report(status, nQXQuarl000::nStatusCode::kOutOfRange, line);
            return;
        }
        map_->reg[id]->writeField(nRoutingCode::fieldId(code), source, &status, false);
    }

    tMap* map_;
};

}  // namespace nQXVEXOR100
