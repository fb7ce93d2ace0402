// The analog-input subsystem of the Malvora boards: the Quenta design's subsystem over the Malvora
// bus (its primitives over the Quenta FPGA map), with the Malvora front end over the Malvora map.
#pragma once

#include "source/qxkavp/kdx3/ai/tMalvoraAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tQuentaFamilyAISubsystem.h"
#include "source/qxkavp/kdx3/tDrevokMalvoraBus.h"

#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

struct tMalvoraAITraits {
    using tBus = tDrevokMalvoraBus;
    using tFrontEnd = tMalvoraAIScanningFrontEndPrimitive;
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/ai/tMalvoraAISubsystem"};
    static nQXVEXORLP100::tMalvora* frontEndMap(tBus* bus) { return bus->malvora; }
};

using tMalvoraAISubsystem = tQuentaFamilyAISubsystem<tMalvoraAITraits>;
extern template class tQuentaFamilyAISubsystem<tMalvoraAITraits>;

}  // namespace nQXVEXOP100
