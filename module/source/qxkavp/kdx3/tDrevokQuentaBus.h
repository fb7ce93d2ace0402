// The bus of a Quenta board: the board's bus object over the DREVOK bridge, and the 8-bit path to the
// board's analog-input FPGA through configuration port 1 with the FPGA's register map over it. The
// Malvora bus adds its own map over the same path.
//
// The caller tests the status after construction and deletes a bus that reports an error; a partly
// built bus holds what was built before the failure and releases it when destroyed.
#pragma once

#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"
#include "qxkdx3/tDrevokKDX3Bus.h"

#include <qx/dub/deviceTree.h>
#include <qx/hlog/tStatus2.h>
#include <qx/vux/tGUID.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tDrevokQuentaBus {
public:
    // Builds the bus, then the FPGA accessor over the bus's configuration-port helper (disabled on a
    // simulated device), then the Quenta map over it. A failing accessor is deleted again; the map is
    // kept even when its constructor reported an error, and goes with the bus.
    tDrevokQuentaBus(std::uint32_t simulated, iDeviceNode* node, nQXKDX3100::tDrevokKDX3Bus::tLayouts* layouts,
                     const nQXVUX100::tGUID& deviceGUID, nQXHLOG100::tStatus2& status);
    // Resets the Quenta map (no status) and deletes it, deletes the FPGA accessor, then the bus goes.
    virtual ~tDrevokQuentaBus();
    tDrevokQuentaBus(const tDrevokQuentaBus&) = delete;
    tDrevokQuentaBus& operator=(const tDrevokQuentaBus&) = delete;

    // From the platform allocator (flags 4): null at once when the status holds an error, -50352 when
    // memory is short.
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // The board's bus: what the board code hands on wherever a bus object is expected.
    nQXKDX3100::tDrevokKDX3Bus bus;
    nQXVEXORLP100::tQuentaFPGARegisterAccessor* fpgaAccessor;  // owned
    nQXVEXORLP100::tQuenta* quenta;                            // owned, over fpgaAccessor
};

}  // namespace nQXVEXOP100
