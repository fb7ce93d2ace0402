// The bus of a Malvora board: the Quenta bus (the board's bus object, the FPGA path on configuration
// port 1 and the Quenta map) and the Malvora FPGA's own register map over the same path.
#pragma once

#include "qxkavrlp/vexory/tMalvora.gen.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"

namespace nQXVEXOP100 {

class tDrevokMalvoraBus : public tDrevokQuentaBus {
public:
    // The Quenta bus, then, on a clean status, the Malvora map over its FPGA accessor; the map is kept
    // even when its constructor reported an error, and goes with the bus.
    tDrevokMalvoraBus(std::uint32_t simulated, iDeviceNode* node, nQXKDX3100::tDrevokKDX3Bus::tLayouts* layouts,
                      const nQXVUX100::tGUID& deviceGUID, nQXHLOG100::tStatus2& status);
    // Resets the Malvora map (no status) and deletes it; then the Quenta part goes.
    ~tDrevokMalvoraBus() override;

    nQXVEXORLP100::tMalvora* malvora;  // owned, over the Quenta bus's FPGA accessor
};

}  // namespace nQXVEXOP100
