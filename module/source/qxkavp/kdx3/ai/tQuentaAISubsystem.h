// The analog-input subsystem of the Quenta boards: the Quenta design's subsystem over the Quenta bus,
// with the Quenta front end over the board FPGA's Quenta map.
#pragma once

#include "source/qxkavp/kdx3/ai/tQuentaAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tQuentaFamilyAISubsystem.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"

#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

struct tQuentaAITraits {
    using tBus = tDrevokQuentaBus;
    using tFrontEnd = tQuentaAIScanningFrontEndPrimitive;
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/ai/tQuentaAISubsystem"};
    static nQXVEXORLP100::tQuenta* frontEndMap(tBus* bus) { return bus->quenta; }
};

using tQuentaAISubsystem = tQuentaFamilyAISubsystem<tQuentaAITraits>;
extern template class tQuentaFamilyAISubsystem<tQuentaAITraits>;

}  // namespace nQXVEXOP100
