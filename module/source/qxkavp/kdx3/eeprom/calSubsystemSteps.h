// The steps every family's calibration subsystem takes in the same way once its memory exists: the
// content map of the kind the catalog record names, the facade over memory and map, and the
// calibration PWM on the board services. Each step builds nothing on an error status, and deletes what
// it built again when its constructor reported an error.
#pragma once

#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavp/kdx3/tKDX3CalibrationPWMPrimitive.h"
#include "source/qxkavrlp/tDeviceCaps.h"
#include "source/qxkavrlp/tEEPROMCaps.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100::nCalSubsystemSteps {

// Whether a subsystem goes on once its memory exists: on a clean status, with a catalog record that
// has its EEPROM and calibration records. Without them it ends silently.
inline bool recordKeepsCalibration(const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                   const nQXHLOG100::tStatus2& status) {
    return status.isNotFatal() && catalogRecord != nullptr && catalogRecord->eeprom != nullptr &&
           catalogRecord->calibration != nullptr;
}

// The content map that make builds (with new on the status), when the record's content map kind is
// the family's; else the source reports an invalid argument at the line and nothing is built.
template <class tMake>
auto buildContentMap(const nQXVEXORLP100::tEEPROMCaps* eeprom, std::uint32_t kind,
                     const nQXQuarl000::tReportSource& source, std::uint32_t kindLine, tMake make,
                     nQXHLOG100::tStatus2& status) -> decltype(make()) {
    if (status.isFatal()) return nullptr;
    if (eeprom->contentMapKind != kind) {
        source.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kindLine);
        return nullptr;
    }
    auto* contentMap = make();
    if (status.isFatal()) {
        delete contentMap;
        return nullptr;
    }
    return contentMap;
}

// The facade, initialised. A facade whose initialisation failed is kept (the error stays in the
// status): the subsystem's destructor frees it with the rest.
inline tEEPROM* buildFacade(iEEPROMContentMap* contentMap, iBaseEEPROM* memory, nQXHLOG100::tStatus2& status) {
    tEEPROM* facade = new (status) tEEPROM(contentMap, memory, status);
    if (status.isFatal()) {
        delete facade;
        return nullptr;
    }
    facade->initialize(status);
    return facade;
}

// The calibration PWM on the given map; none when the map getter (or anything before) reported an
// error.
inline iReferenceVoltagePrimitive* buildCalibrationPWM(nQXKDX3100::tBrdServices* brdServices,
                                                       const nQXQuarl000::tReportSource& source, std::uint32_t line,
                                                       nQXHLOG100::tStatus2& status) {
    iReferenceVoltagePrimitive* pwm = new (status, source, line) tKDX3CalibrationPWMPrimitive(brdServices, status);
    if (status.isFatal()) {
        delete pwm;
        return nullptr;
    }
    return pwm;
}

// Deletes what the pointer holds and clears it.
template <typename T> void destroy(T*& object) {
    delete object;
    object = nullptr;
}

}  // namespace nQXVEXOP100::nCalSubsystemSteps
