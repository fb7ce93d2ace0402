// Hardware-timed single-point analog input of the Quenta and Malvora boards: the KDX3 primitive over
// status-push group 0, stream circuit and DMA channel 0, with the board FPGA's single-point counters
// zeroed and its enable bit set for each run. It leaves out the engine's single-point mode bit and
// the hardware-event observer.
#pragma once

#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "source/qxkavp/kdx3/input/tKDX3InputHWTSPControllerPrimitive.h"

namespace nQXVEXOP100 {

class tQuentaAI_HWTSPControllerPrimitive : public tKDX3InputHWTSPControllerPrimitive {
public:
    // As the KDX3 primitive's with group 0; the FPGA map is not owned (null: no FPGA to program).
    tQuentaAI_HWTSPControllerPrimitive(
        nQXKDX3100::tStatusPushMemoryManager* statusPush, nQXKDX3100::tStreamCircuitRegMap* streamCircuit,
        nQXKDX3100::iKDX3_DMAChannel* channel, std::uint32_t linkSize, std::uint32_t granularity,
        iInputHWTSPControllerPrimitive* timingHWTSP, iInputTimingControllerPrimitive* timingController,
        nQXKDX3100::iInputHWTSPErrorResolver* errorResolver, nQXVEXORLP100::tQuenta* fpgaMap,
        nQXVEXOR100::nQXADUB000::tDMAConfiguration* dmaConfiguration, tStatus2& status);
    ~tQuentaAI_HWTSPControllerPrimitive() override;

    // The start handler (wait mode 0) and the controller's configuration only.
    void commit(tStatus2& status) override;
    // Zeroes the FPGA's four sample-count bytes (direct writes, skipped while its accessor is
    // disabled or has no window) and sets its enable bit, then starts as the KDX3 primitive with the
    // third status-pushing enable 0.
    void start(tStatus2& status) override;
    // Stops as the KDX3 primitive, then clears the FPGA's enable bit.
    void stop(tStatus2& status) override;
    // Restores the stream settings and takes back the start handler.
    void uncommit(tStatus2& status) override;

private:
    void writeEnable(std::uint32_t value, tStatus2& status);

    nQXVEXORLP100::tQuenta* fpgaMap_;  // not owned
};

}  // namespace nQXVEXOP100
