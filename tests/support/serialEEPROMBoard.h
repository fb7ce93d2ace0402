// A board with a serial EEPROM on configuration port 0, as the Zenk boards have it: BAR 0 with the
// bridge and its configuration ports, the virtual chip attached to port 0, and the configuration-port
// helper built over it as the bus builds it (page region 0x5000 to regionEnd). Header-only, without
// the test framework, so that the benchmarks bind the same board.
#pragma once

#include "qxkdx3/configPort/tConfigPortHelper.h"

#include <qx/hw/configPortBlock.h>
#include <qx/hw/configPorts.h>
#include <qx/hw/drevokBridge.h>
#include <qx/hw/serialEEPROM.h>
#include <qx/hw/tVirtualDevice.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace qxtest {

struct tSerialEEPROMBoard {
    static constexpr std::size_t kBarSize = 0x20000;
    static constexpr std::uint32_t kRegionStart = 0x5000;
    // Where the EEPROM's window lands: the first pages of the region.
    static constexpr std::uint32_t kWindowOffset = kRegionStart;

    explicit tSerialEEPROMBoard(const std::vector<std::uint8_t>& image, std::uint32_t regionEnd = kBarSize)
        : device({}, {kBarSize}), bar(device.bar(0)), bridge(bar), block(bar),
          ports(bar), window{bar.base(), kBarSize}, chip(image.size()) {
        chip.bytes() = image;
        ports.attach(0, &chip);
        nQXHLOG100::tStatus2 status;
        helper.reset(new (status) nQXKDX3100::tConfigPortHelper(reinterpret_cast<std::uintptr_t>(bar.base()), &window,
                                                                kRegionStart, regionEnd, status));
        helperCode = status.getCode();
    }
    ~tSerialEEPROMBoard() {
        helper.reset();
        ports.detach(0);
    }
    tSerialEEPROMBoard(const tSerialEEPROMBoard&) = delete;
    tSerialEEPROMBoard& operator=(const tSerialEEPROMBoard&) = delete;

    // Address of a BAR offset in host memory.
    void* at(std::uint32_t offset) { return static_cast<char*>(bar.base()) + offset; }

    qxhw::tVirtualDevice device;
    qxbench::tRegisterFile& bar;
    qxhw::tDrevokBridge bridge;
    qxhw::tConfigPortBlock block;
    qxhw::tConfigPorts ports;
    nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow window;
    qxhw::tSerialEEPROM chip;
    std::unique_ptr<nQXKDX3100::tConfigPortHelper> helper;
    std::int32_t helperCode = 0;
};

}  // namespace qxtest
