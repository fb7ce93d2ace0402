/*
 * Runs hardware-timed single-point input by adding the FPGA's sample counters and enable bit to
 * the KDX3 primitive's sequence. Commit prepares the start handler and the controller, start and
 * stop bracket each run, and uncommit undoes commit. The FPGA map is borrowed, and without it the
 * chip's side runs alone.
 */
#include "source/qxkavp/kdx3/ai/tQuentaAI_HWTSPControllerPrimitive.h"

#include "source/qxkavp/kdx3/ai/fpgaReachable.h"

namespace nQXVEXOP100 {

tQuentaAI_HWTSPControllerPrimitive::tQuentaAI_HWTSPControllerPrimitive(
    nQXKDX3100::tStatusPushMemoryManager* statusPush, nQXKDX3100::tStreamCircuitRegMap* streamCircuit,
    nQXKDX3100::iKDX3_DMAChannel* channel, std::uint32_t linkSize, std::uint32_t granularity,
    iInputHWTSPControllerPrimitive* timingHWTSP, iInputTimingControllerPrimitive* timingController,
    nQXKDX3100::iInputHWTSPErrorResolver* errorResolver, nQXVEXORLP100::tQuenta* fpgaMap,
    nQXVEXOR100::nQXADUB000::tDMAConfiguration* dmaConfiguration, tStatus2& status)
    : tKDX3InputHWTSPControllerPrimitive(statusPush, 0, streamCircuit, channel, linkSize, granularity, timingHWTSP,
                                         timingController, errorResolver, dmaConfiguration, status),
      fpgaMap_(fpgaMap) {}

tQuentaAI_HWTSPControllerPrimitive::~tQuentaAI_HWTSPControllerPrimitive() { fpgaMap_ = nullptr; }

void tQuentaAI_HWTSPControllerPrimitive::commit(tStatus2& status) {
    if (!hasController(status)) return;
    registerStartHandler(status);
    if (!status.isFatal()) getController()->configure(status);
    // The undo gets its own status, so the caller keeps the first error and a failure while
    // undoing is dropped.
    if (status.isFatal()) {
        tStatus2 undo;
        uncommit(undo);
    }
}

void tQuentaAI_HWTSPControllerPrimitive::writeEnable(std::uint32_t value, tStatus2& status) {
    if (status.isFatal() || fpgaMap_ == nullptr) return;
    fpgaMap_->AiHwTimSglPtCtrlStat.setField(nQXVEXORLP100::tQuenta::tAiHwTimSglPtCtrlStat::kEnableField, value,
                                            &status);
    fpgaMap_->AiHwTimSglPtCtrlStat.flush(&status, false);
}

void tQuentaAI_HWTSPControllerPrimitive::start(tStatus2& status) {
    if (!hasController(status)) return;
    // The four count bytes are zeroed before the enable bit is set, so that the run starts
    // counting from 0.
    if (fpgaReachable(fpgaMap_)) {
        fpgaMap_->AiHwTimSglPtSampleCount0.writeRegister(0, &status);
        fpgaMap_->AiHwTimSglPtSampleCount1.writeRegister(0, &status);
        fpgaMap_->AiHwTimSglPtSampleCount2.writeRegister(0, &status);
        fpgaMap_->AiHwTimSglPtSampleCount3.writeRegister(0, &status);
    }
    writeEnable(1, status);
    startController(status);
    // Status pushing is switched on last, and only if the controller started without an error.
    if (!status.isFatal()) timingHWTSP_->setStatusPushingEnables(startPushingMode(), 1, 0, 1, status);
}

void tQuentaAI_HWTSPControllerPrimitive::stop(tStatus2& status) {
    // The controller is stopped before the FPGA's enable bit is cleared, the reverse of start.
    tKDX3InputHWTSPControllerPrimitive::stop(status);
    writeEnable(0, status);
}

void tQuentaAI_HWTSPControllerPrimitive::uncommit(tStatus2& status) {
    if (!hasController(status)) return;
    // Reverse order of commit: the stream settings go back first, then the start handler is
    // removed.
    getController()->restoreStreamSettings(status);
    clearStartHandler(status);
}

}  // namespace nQXVEXOP100
