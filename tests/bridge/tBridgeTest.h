// Fixture of the bridge tests: BAR 0 of a virtual board with its DREVOK bridge, the bridge window
// record the module is given, and the register log relative to the BAR. The board is in the device
// tree, so its interrupt can be registered through a device handle and raised.
#pragma once

#include "support/tBenchTest.h"

#include "qxadub/protons/DREVOK/tDREVOKBridgeWindow.h"

#include <qx/bench/testbench.h>
#include <qx/hw/drevokBridge.h>
#include <qx/hw/tVirtualDevice.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace qxtest {

// One logged register access, as an offset in BAR 0.
struct tRegisterAccess {
    char kind;  // 'R' or 'W'
    std::uint64_t offset;
    std::uint64_t value;
    bool operator==(const tRegisterAccess&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const tRegisterAccess& access) {
    return out << access.kind << " 0x" << std::hex << access.offset << " = 0x" << access.value << std::dec;
}

inline tRegisterAccess W(std::uint64_t offset, std::uint64_t value) { return {'W', offset, value}; }
inline tRegisterAccess R(std::uint64_t offset, std::uint64_t value) { return {'R', offset, value}; }

class tBridgeTest : public tBenchTest {
protected:
    static constexpr std::size_t kBarSize = 0x10000;

    tBridgeTest() : device_({}, {kBarSize}), bar_(device_.bar(0)), bridge_(bar_), window_{bar_.base(), kBarSize} {}

    // The 32-bit accesses the kernel layer saw since the last call; 64-bit loads and stores of the
    // module bypass it and show only in the register file's contents.
    std::vector<tRegisterAccess> takeAccesses() {
        std::vector<tRegisterAccess> out;
        const auto base = reinterpret_cast<std::uintptr_t>(bar_.base());
        for (const qxbench::tAccess& access : qxbench::takeAccessLog()) {
            if (access.address < base || access.address >= base + kBarSize) continue;
            out.push_back({access.kind == qxbench::tAccess::kRead ? 'R' : 'W', access.address - base, access.value});
        }
        return out;
    }

    qxhw::tVirtualDevice device_;
    qxbench::tRegisterFile& bar_;
    qxhw::tDrevokBridge bridge_;
    nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow window_;
};

}  // namespace qxtest
