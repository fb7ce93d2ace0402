// The names of the kinds of primitive resources a device offers. The family drivers register their
// resource pools under identifiers that carry these names, and supervisors reserve by them, so each
// is compared as a whole, case-sensitive string. The sixty names are module-wide strings, built in
// this order at load and destroyed at unload in the reverse order.
#pragma once

#include <qx/vux/tStandardString.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOR100 {

enum class tPrimitiveKind : std::uint8_t {
    kAnalogTrigger,
    kCalibrationPWM,
    kTemperatureSensor,
    kAIScanningFrontEnd,
    kAITimingController,
    kAI_ADC,
    kAIDeviceFIFO,
    kAIImmediateTransfer,
    kAISubsystem,
    kAI_DMATransfer,
    kAI_WFNSCPrimitive,
    kInputHWTSPControllerPrimitive,
    kAO_DAC,
    kAOGroundRef,
    kAOTiming,
    kAOScanlist,
    kOutputHWTSPControllerPrimitive,
    kAOMappedIO,
    kAOBank,
    kKadrelTCPManager,
    kVmodCartridgeActionBit,
    kVmodCartridgeDataMemory,
    kVmodCartridgeDetection,
    kVmodCartridgeDIODirection,
    kVmodCartridgeHSI,
    kVmodCartridgeMiscellaneous,
    kVmodCartridgeProcessor,
    kVmodCartridgeSerialDIOPrim,
    kVmodCartridgeSPI,
    kVmodCartridgeSyncPulse,
    kVmodCartridgeTerminal,
    kVmodCartridgeTimer,
    kVmodChassisSyncPulseGenerator,
    kVmodDMAAdaptor,
    kVmodMultiChangeDetection,
    kCDI_DMATransfer,
    kCDI_FIFO,
    kCDIImmediateTransfer,
    kCDITiming,
    kCDO_DMATransfer,
    kCDO_FIFO,
    kCDOImmediateTransfer,
    kImmedDigWriteRedirector,
    kCDOTiming,
    kImmedDigLatchingPrim,
    kImmedDigLatchedPrim,
    kDOMappedIO,
    kDOPriming,
    kKDX3ImmedDigPrim,
    kTriggerMappedIO,
    kChangeDetectionPrim,
    kFreqOut,
    kUmbrelLineFilterPrimitive,
    kVmodCartridgeLineFilterPrimitive,
    kDMM,
    kFGen,
    kVPS,
    kEEPROM,
    kKadrelEndpointManager,
    kTEDSCommunicator,
};
inline constexpr std::size_t kPrimitiveKindCount = 60;

// The kind's name; null while the module is not loaded.
const nQXVUX100::tStandardString<char>* getPrimitiveKindName(tPrimitiveKind kind);

}  // namespace nQXVEXOR100

// The initialiser that builds the names. A name that cannot be stored fails the load with -50352.
void initPrimitiveKindNames();
