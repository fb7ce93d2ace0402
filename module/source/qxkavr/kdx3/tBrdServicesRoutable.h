// The routable of the board-services block: a route writes a field of a board-services register;
// the watchdog's trigger source is handed to the watchdog as well.
#pragma once

#include "qxkdx3/tBrdServices.gen.h"
#include "source/qxkavr/kdx3/tMapRoutable.h"

#include <qx/gyb/iWatchdogPrim.h>

namespace nQXVEXOR100 {

class tBrdServicesRoutable final : public tMapRoutable<nQXKDX3100::tBrdServices> {
public:
    // The watchdog may be null (no static digital subsystem).
    tBrdServicesRoutable(nQXKDX3100::tBrdServices* map, nQXGYB000::iWatchdogPrim* watchdog)
        : tMapRoutable(map), watchdog_(watchdog) {}

    void connect(std::uint32_t code, std::uint32_t source, tStatus2& status) override;

private:
    nQXGYB000::iWatchdogPrim* watchdog_;
};

}  // namespace nQXVEXOR100
