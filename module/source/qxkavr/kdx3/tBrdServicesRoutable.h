// The routable of the board-services block: a route writes a field of a board-services register;
// the watchdog's trigger source is handed to the watchdog as well.
#pragma once

#include "qxkdx3/tBrdServices.gen.h"

#include <qx/gox/iRoutableResource.h>
#include <qx/gyb/iWatchdogPrim.h>

namespace nQXVEXOR100 {

class tBrdServicesRoutable final : public nQXGOX210::iRoutableResource {
public:
    // The watchdog may be null (no static digital subsystem).
    tBrdServicesRoutable(nQXKDX3100::tBrdServices* map, nQXGYB000::iWatchdogPrim* watchdog)
        : map_(map), watchdog_(watchdog) {}

    void connect(std::uint32_t code, std::uint32_t source, tStatus2& status) override;
    void connectAll(const nQXGOX210::tRoutePair* pairs, std::uint32_t count, tStatus2& status) override;
    // Pushes posted writes out through the map's accessor.
    void commit(tStatus2& status) override;

    bool hasMap() const { return map_ != nullptr; }

private:
    nQXKDX3100::tBrdServices* map_;
    nQXGYB000::iWatchdogPrim* watchdog_;
};

}  // namespace nQXVEXOR100
