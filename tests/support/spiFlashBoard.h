// A board with an SPI flash on configuration port 0, as the flash boards have it: BAR 0 with the
// bridge and its configuration ports, the virtual flash attached to port 0, and the configuration-port
// helper built over it as the bus builds it (page region 0x5000 to regionEnd). Header-only, without
// the test framework, so that the fuzz targets bind the same board.
#pragma once

#include "qxkdx3/configPort/tConfigPortHelper.h"

#include <qx/hw/configPortBlock.h>
#include <qx/hw/configPorts.h>
#include <qx/hw/drevokBridge.h>
#include <qx/hw/spiFlash.h>
#include <qx/hw/tVirtualDevice.h>

#include <cstdint>
#include <memory>

namespace qxtest {

struct tSpiFlashBoard {
    static constexpr std::size_t kBarSize = 0x20000;
    static constexpr std::uint32_t kRegionStart = 0x5000;

    // contents: what the bridge's configuration ports hold after its reboot.
    explicit tSpiFlashBoard(std::size_t flashSize, std::uint32_t regionEnd = kBarSize,
                            const qxhw::tConfigPortContents& contents = {}, std::uint32_t regionStart = kRegionStart)
        : device({}, {kBarSize}), bar(device.bar(0)), bridge(bar), block(bar, contents),
          ports(bar), window{bar.base(), kBarSize}, chip(flashSize) {
        ports.attach(0, &chip);
        nQXHLOG100::tStatus2 status;
        helper.reset(new (status) nQXKDX3100::tConfigPortHelper(reinterpret_cast<std::uintptr_t>(bar.base()), &window,
                                                                regionStart, regionEnd, status));
        helperCode = status.getCode();
    }
    ~tSpiFlashBoard() {
        helper.reset();
        ports.detach(0);
    }
    tSpiFlashBoard(const tSpiFlashBoard&) = delete;
    tSpiFlashBoard& operator=(const tSpiFlashBoard&) = delete;

    qxhw::tVirtualDevice device;
    qxbench::tRegisterFile& bar;
    qxhw::tDrevokBridge bridge;
    qxhw::tConfigPortBlock block;
    qxhw::tConfigPorts ports;
    nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow window;
    qxhw::tSpiFlash chip;
    std::unique_ptr<nQXKDX3100::tConfigPortHelper> helper;
    std::int32_t helperCode = 0;
};

}  // namespace qxtest
