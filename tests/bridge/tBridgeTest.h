// Fixture of the bridge tests: BAR 0 of a virtual board with its DREVOK bridge, the bridge window
// record the module is given, and the register log relative to the BAR. The board is in the device
// tree, so its interrupt can be registered through a device handle and raised.
#pragma once

#include "support/tBenchTest.h"
#include "support/tRegisterAccess.h"

#include "qxadub/protons/DREVOK/tDREVOKBridgeWindow.h"

#include <qx/bench/testbench.h>
#include <qx/hw/drevokBridge.h>
#include <qx/hw/tVirtualDevice.h>

#include <cstdint>

namespace qxtest {

class tBridgeTest : public tBenchTest {
protected:
    static constexpr std::size_t kBarSize = 0x10000;

    tBridgeTest() : device_({}, {kBarSize}), bar_(device_.bar(0)), bridge_(bar_), window_{bar_.base(), kBarSize} {}

    // The accesses the kernel layer saw in BAR 0 since the last call.
    tAccessLog takeAccesses() { return accessesIn(qxbench::takeAccessLog(), bar_.base(), kBarSize); }

    qxhw::tVirtualDevice device_;
    qxbench::tRegisterFile& bar_;
    qxhw::tDrevokBridge bridge_;
    nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow window_;
};

}  // namespace qxtest
