// The bus of a Solvander board: the board's bus object over the DREVOK bridge (the Solvander layout
// maps 0x60000 bytes of BAR 0), and the board FPGA that sits in the same BAR at 0x40000: its composite
// register map, its stream circuit and its endpoint, each over an accessor of its own.
//
// Unless the device is simulated, the bus first waits for the FPGA to configure itself and writes
// the outcome into the family driver's FPGA-absent flag (1: it did not become ready); a simulated bus
// leaves the flag as the driver set it. With the flag set the bus has no FPGA part, which is not an
// error.
//
// The caller tests the status after construction and deletes a bus that reports an error; a partly
// built bus holds what was built before the failure and releases it when destroyed.
#pragma once

#include "qxkavrlp/vexory/tSolvanderFpgaRegMap.gen.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxkdx3/tStreamCircuitRegMap.gen.h"

#include <qx/dub/deviceTree.h>
#include <qx/hlog/tStatus2.h>
#include <qx/vux/tGUID.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tDrevokSolvanderBus {
public:
    // Where the FPGA's parts lie in BAR 0, their windows and flush registers.
    static constexpr std::uint32_t kFpgaOffset = 0x40000;
    static constexpr std::uint32_t kFpgaWindow = 0x20000;
    static constexpr std::uint32_t kFpgaFlush = 0;
    static constexpr std::uint32_t kStreamCircuitOffset = 0x44000;
    static constexpr std::uint32_t kStreamCircuitWindow = 0x1000;
    static constexpr std::uint32_t kStreamCircuitFlush = 0x800;
    static constexpr std::uint32_t kEndpointOffset = 0x40000;
    static constexpr std::uint32_t kEndpointWindow = 0x2838;
    static constexpr std::uint32_t kEndpointFlush = 0x2200;

    // The bus, the FPGA wait (unless simulated), then, while the flag reads 0, the FPGA accessor and
    // map, the stream-circuit accessor and map, the endpoint accessor and map, in this order. A
    // failing object is deleted again (except an endpoint accessor, which is kept and goes with the
    // bus) and the construction stops. A null flag reports -50004 after the bus is built.
    tDrevokSolvanderBus(std::uint32_t simulated, iDeviceNode* node, nQXKDX3100::tDrevokKDX3Bus::tLayouts* layouts,
                        const nQXVUX100::tGUID& deviceGUID, std::uint32_t* fpgaAbsent, nQXHLOG100::tStatus2& status);
    // Deletes the endpoint map and accessor, the FPGA map and accessor, the stream-circuit map and
    // accessor, in this order; then the bus goes.
    virtual ~tDrevokSolvanderBus();
    tDrevokSolvanderBus(const tDrevokSolvanderBus&) = delete;
    tDrevokSolvanderBus& operator=(const tDrevokSolvanderBus&) = delete;

    // From the platform allocator (flags 4): null at once when the status holds an error, -50352 when
    // memory is short.
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    bool isFpgaAbsent() const { return fpgaAbsent == nullptr || *fpgaAbsent != 0; }

    // The board's bus: what the board code hands on wherever a bus object is expected.
    nQXKDX3100::tDrevokKDX3Bus bus;
    nQXVEXORLP100::tSolvanderFpgaRegMap* fpgaMap;               // owned, over fpgaAccessor
    nQXKDX3100::tDrevokKDX3BusAccessor* fpgaAccessor;           // owned
    nQXKDX3100::tStreamCircuitRegMap* streamCircuitMap;         // owned, over streamCircuitAccessor
    nQXKDX3100::tDrevokKDX3BusAccessor* streamCircuitAccessor;  // owned
    nQXKDX3100::tKdxEndpointRegMap* endpointMap;                // owned, over endpointAccessor
    nQXKDX3100::tDrevokKDX3BusAccessor* endpointAccessor;       // owned
    std::uint32_t* fpgaAbsent;                                  // the family driver's flag, not owned

private:
    void buildFpgaPart(nQXHLOG100::tStatus2& status);
};

}  // namespace nQXVEXOP100
