// The Tarvel board device: the analog-output board, a KDX3 on a plain bus with a board FPGA at BAR
// offset 0x38000 that drives the AO banks and pushes their status into a status-push memory of its
// own. Its initialize builds the bus and waits for the FPGA before the build; an FPGA that does not
// become ready is no error: the device then builds without the FPGA maps, the status-push memory and
// the analog output. It has no analog trigger and no general PWMs.
#pragma once

#include "qxkavrlp/vexory/tTarvel.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "qxkdx3/tStreamCircuitRegMap.gen.h"
#include "source/qxkavp/kdx3/eeprom/tTarvelCalSubsystem.h"
#include "source/qxkavp/kdx3/tDrevokBoardDevice.h"
#include "source/qxkavp/kdx3/tPlainBusDeviceTraits.h"
#include "source/qxkavp/tarvel/tTarvelAOSubsystem.h"

namespace nQXVEXOP100 {

struct tTarvelDeviceTraits : tPlainBusDeviceTraits {
    using tCalSubsystem = tTarvelCalSubsystem;
    using tAOSubsystem = tTarvelAOSubsystem;
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/tDrevokTarvelDevice"};
};

class tDrevokTarvelDevice final : public tDrevokBoardDevice<tTarvelDeviceTraits> {
public:
    // The FPGA's parts in BAR 0: its window and the stream circuit's, relative to it.
    static constexpr std::uint32_t kFpgaWindowOffset = 0x38000;
    static constexpr std::uint32_t kFpgaWindow = 0x8000;
    static constexpr std::uint32_t kFpgaFlush = 0x1C;
    static constexpr std::uint32_t kStreamCircuitOffset = 0x4000;
    static constexpr std::uint32_t kStreamCircuitWindow = 0x1000;
    static constexpr std::uint32_t kStreamCircuitFlush = 0x800;

    tDrevokTarvelDevice(std::uint32_t deviceNumber, const nQXVUX100::tGUID& identity,
                        nQXVEXOR100::tDeviceInfoBlock* deviceInfo, tStatus2& status);
    // Change detection, DIO, CDIO, AO; the status-push memory and its pages; AI, PLL, calibration,
    // interrupt wiring; the FPGA maps and accessors; the bus; the descriptor vector. Reports nothing.
    ~tDrevokTarvelDevice() override;

    // Replaces the base's initialize. Without a catalog row -50004, nothing built; an unsupported bus
    // kind -50150; then the descriptor and the bus (a bus that fails is deleted and nothing is
    // built); unless simulated the FPGA wait, which writes the driver's flag; the flag copied into
    // fpgaTimedOut; then the build.
    void initialize(std::uint32_t* fpgaAbsent, tStatus2& status);
    void build(tStatus2& status) override;

    // Polls the bridge until the FPGA shows itself configured, within one sleeping time-out of 15
    // seconds, and writes 1 to the flag when it did not (a poll that succeeds at its last read counts
    // as ready), else 0. A timer already running reports -50006.
    void waitForFpga(std::uint32_t* fpgaAbsent, tStatus2& status);
    // Unless the FPGA timed out: the FPGA's status-push memory manager (fixed geometry when simulated)
    // over its endpoint, its pages, and groups 0 and 1 filled with 0. A manager that cannot be
    // allocated reports -50352 and the build stops.
    void createStatusPushMemory(tStatus2& status);

    // Owned, null until built (none while the FPGA timed out).
    nQXKDX3100::tDrevokKDX3BusAccessor* streamCircuitAccessor;
    nQXKDX3100::tStreamCircuitRegMap* streamCircuitMap;
    nQXKDX3100::tDrevokKDX3BusAccessor* fpgaAccessor;
    nQXVEXORLP100::tTarvel* tarvelMap;
    nQXKDX3100::tStatusPushMemoryManager* statusPushMemory;
    nQXKDX3100::tKdxEndpointRegMap* endpointMap;
    nQXKDX3100::tKDX3PageList pageList;  // the host memory of the status-push memory
    std::uint32_t fpgaWindowOffset;
    std::uint32_t streamCircuitOffset;
    std::uint32_t fpgaTimedOut;  // copied from the driver's flag by initialize

private:
    void buildFpgaPart(tStatus2& status);
    void releaseFpgaPart();
    void* bar() const;
};

}  // namespace nQXVEXOP100
