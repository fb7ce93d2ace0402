// What the boards on a plain KDX3 bus (Zenk, Tarvel) give the board device alike: the bus itself as
// the chip's bus, the chip's layout and the chip's analog-input subsystem. A family's traits derive
// from it and add their calibration and analog-output subsystems and their source file.
#pragma once

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/ai/tKDX3AISubsystem.h"

namespace nQXVEXOP100 {

struct tPlainBusDeviceTraits {
    using tBus = nQXKDX3100::tDrevokKDX3Bus;
    using tAISubsystem = tKDX3AISubsystem;
    static const nQXKDX3100::tKDX3LayoutDescriptor& layout() { return nQXKDX3100::kKDX3Layout; }
    static nQXKDX3100::tDrevokKDX3Bus* kdx3Bus(tBus* bus) { return bus; }
};

}  // namespace nQXVEXOP100
