// Fixture of the configuration-port tests: a virtual board whose BAR 0 holds the bridge, its
// configuration-port block as a rebooted bridge leaves it, the ports with their windows, I2C master
// and FPGA loader, and the bridge window record; the helper is built over it as the bus builds it
// (page region 0x5000 to 0x20000).
#pragma once

#include "support/makeFailed.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/configPort/tConfigPortHelper.h"

#include <qx/hw/configPortBlock.h>
#include <qx/hw/configPorts.h>
#include <qx/hw/drevokBridge.h>
#include <qx/hw/tVirtualDevice.h>
#include <qx/wep/wepMemory.h>

#include <cstdint>
#include <memory>

namespace qxtest {

struct tConfigPortBoard {
    tConfigPortBoard(const qxhw::tConfigPortContents& contents, std::size_t barSize)
        : device({}, {barSize}), bar(device.bar(0)), bridge(bar), block(bar, contents),
          ports(bar), window{bar.base(), barSize} {}

    qxhw::tVirtualDevice device;
    qxbench::tRegisterFile& bar;
    qxhw::tDrevokBridge bridge;
    qxhw::tConfigPortBlock block;
    qxhw::tConfigPorts ports;
    nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow window;
};

class tConfigPortHelperTest : public tLeakCheckedTest {
protected:
    static constexpr std::size_t kBarSize = 0x20000;
    static constexpr std::uint32_t kRegionStart = 0x5000;
    static constexpr std::uint32_t kRegionEnd = 0x20000;
    using tHelper = nQXKDX3100::tConfigPortHelper;

    tConfigPortHelperTest() : board_(std::make_unique<tConfigPortBoard>(qxhw::tConfigPortContents{}, kBarSize)) {}

    // A board of other contents or BAR size, in place of the default one.
    void rebuildBoard(const qxhw::tConfigPortContents& contents, std::size_t barSize = kBarSize) {
        board_.reset();
        board_ = std::make_unique<tConfigPortBoard>(contents, barSize);
    }
    // Every port can take every mode.
    static qxhw::tConfigPortContents allCapable(std::uint8_t ports = 4) {
        qxhw::tConfigPortContents contents;
        contents.portCount = ports;
        contents.capabilities.fill(0x1F);
        return contents;
    }

    std::unique_ptr<tHelper> build(nQXHLOG100::tStatus2& status, std::uint32_t regionEnd = kRegionEnd) {
        return std::unique_ptr<tHelper>(new (status) tHelper(reinterpret_cast<std::uintptr_t>(bar().base()),
                                                             &board_->window, kRegionStart, regionEnd, status));
    }
    // A helper built without an error.
    std::unique_ptr<tHelper> buildClean() {
        nQXHLOG100::tStatus2 status;
        auto helper = build(status);
        EXPECT_EQ(status.getCode(), 0);
        return helper;
    }

    qxbench::tRegisterFile& bar() { return board_->bar; }
    qxhw::tConfigPorts& ports() { return board_->ports; }
    void* at(std::uint32_t offset) { return static_cast<char*>(bar().base()) + offset; }
    std::uint32_t windowRegister(std::uint32_t port) { return bar().peek32(0xC0 + 4 * port); }
    std::uint32_t targetRegister(std::uint32_t port) { return bar().peek32(0xE0 + 4 * port); }

    void startLog() { qxbench::startAccessLog(); }
    tAccessLog takeLog() { return accessesIn(qxbench::stopAccessLog(), bar().base(), bar().size()); }

    std::unique_ptr<tConfigPortBoard> board_;
};

inline tReport helperReport(std::int32_t code, std::uint32_t line) {
    return {code, "qxkdx3/configPort/tConfigPortHelper", line};
}

}  // namespace qxtest
