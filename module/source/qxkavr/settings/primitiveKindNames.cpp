/*
 * Holds one string object per primitive kind, filled from the literals at load and handed out by
 * pointer afterwards. The kind's value is the index into both arrays, so a new kind needs its
 * literal at the same position; value 5, for example, gives "AI_ADC". initPrimitiveKindNames must
 * run before the first lookup, and callers share the returned strings without owning them.
 */
#include "source/qxkavr/settings/primitiveKindNames.h"

#include "qxquarl/status/statusCodes.h"
#include "yqMain/tModuleObject.h"

#include <cstring>

namespace nQXVEXOR100 {
namespace {

using tName = nQXVUX100::tStandardString<char>;

// In the order of tPrimitiveKind, which is the order of construction.
constexpr const char* kLiterals[kPrimitiveKindCount] = {
    "AnalogTrigger",
    "CalibrationPWM",
    "TemperatureSensor",
    "AIScanningFrontEnd",
    "AITimingController",
    "AI_ADC",
    "AIDeviceFIFO",
    "AIImmediateTransfer",
    "AISubsystem",
    "AI_DMATransfer",
    "AI_WFNSCPrimitive",
    "InputHWTSPControllerPrimitive",
    "AO_DAC",
    "AOGroundRef",
    "AOTiming",
    "AOScanlist",
    "OutputHWTSPControllerPrimitive",
    "AOMappedIO",
    "AOBank",
    "KadrelTCPManager",
    "VmodCartridgeActionBit",
    "VmodCartridgeDataMemory",
    "VmodCartridgeDetection",
    "VmodCartridgeDIODirection",
    "VmodCartridgeHSI",
    "VmodCartridgeMiscellaneous",
    "VmodCartridgeProcessor",
    "VmodCartridgeSerialDIOPrim",
    "VmodCartridgeSPI",
    "VmodCartridgeSyncPulse",
    "VmodCartridgeTerminal",
    "VmodCartridgeTimer",
    "VmodChassisSyncPulseGenerator",
    "VmodDMAAdaptor",
    "VmodMultiChangeDetection",
    "CDI_DMATransfer",
    "CDI_FIFO",
    "CDIImmediateTransfer",
    "CDITiming",
    "CDO_DMATransfer",
    "CDO_FIFO",
    "CDOImmediateTransfer",
    "ImmedDigWriteRedirector",
    "CDOTiming",
    "ImmedDigLatchingPrim",
    "ImmedDigLatchedPrim",
    "DOMappedIO",
    "DOPriming",
    "KDX3ImmedDigPrim",
    "TriggerMappedIO",
    "ChangeDetectionPrim",
    "FREQ OUT",
    "tUmbrelLineFilterPrimitive",
    "VmodCartridgeLineFilterPrimitive",
    "tDMM",
    "tFGen",
    "tVPS",
    "tEEPROM",
    "KadrelEndpointManager",
    "TEDSCommunicator",
};

// Each element is built explicitly by initPrimitiveKindNames, which sets the order of
// construction.
tModuleObject<tName> gNames[kPrimitiveKindCount];

}  // namespace

const nQXVUX100::tStandardString<char>* getPrimitiveKindName(tPrimitiveKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    // A value outside the enumeration gives null; a negative one becomes a very large unsigned
    // index and fails the same comparison.
    return index < kPrimitiveKindCount ? gNames[index].get() : nullptr;
}

}  // namespace nQXVEXOR100

void initPrimitiveKindNames() {
    using namespace nQXVEXOR100;
    // Stops at the first failure, which leaves the names after it unbuilt.
    for (std::size_t i = 0; i < kPrimitiveKindCount; ++i) {
        gNames[i].build();
        // Fetched only after build, and null if that failed.
        tName* name = gNames[i].get();
        if (name == nullptr) return;  // its teardown could not be queued; the load reports it
        // An empty name would let pools of different kinds collide: the load fails instead.
        if (!name->assign(kLiterals[i], std::strlen(kLiterals[i]))) {
            // Reports the failure to the load step, since this function has no status to return.
            reportInitialiserFailure(nQXQuarl000::nStatusCode::kOutOfMemory);
            return;
        }
    }
}
