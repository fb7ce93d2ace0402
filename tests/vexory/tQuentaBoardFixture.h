// The bridge's BAR 0 of a virtual Quenta or Malvora board with its configuration ports, the board FPGA
// on port 1 and the bus's configuration-port helper over them, as board composition finds them when
// it builds the FPGA accessor. The access log is in BAR 0 offsets; the FPGA's window lies at 0x11000.
#pragma once

#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"

#include "qxadub/protons/DREVOK/tDREVOKBridgeWindow.h"
#include "qxkdx3/configPort/tConfigPortHelper.h"

#include <qx/bench/testbench.h>
#include <qx/hw/configPortBlock.h>
#include <qx/hw/configPorts.h>
#include <qx/hw/quentaFpga.h>

#include <cstdint>

namespace qxtest {

class tQuentaBoardTest : public tLeakCheckedTest {
protected:
    static constexpr std::size_t kBar0 = 0x20000;
    static constexpr std::uint32_t kRegionStart = 0x10000;
    static constexpr std::uint32_t kRegionEnd = 0x20000;
    static constexpr std::uint32_t kWindow = 0x11000;  // where the FPGA's 256 bytes show in BAR 0
    static constexpr std::uint32_t kPort1Block = qxhw::kPortBlocks + qxhw::kPortBlockSize;

    // barSize below kWindow + 256: the bridge does not take the FPGA's window.
    explicit tQuentaBoardTest(std::size_t barSize = kBar0, const qxhw::tQuentaFpgaContents& fpga = {})
        : bar0_(barSize, "bridge BAR 0"), block_(bar0_), ports_(bar0_),
          fpga_(fpga), bridgeWindow_{bar0_.base(), barSize} {}

    void SetUp() override {
        tLeakCheckedTest::SetUp();
        ports_.attach(1, &fpga_);
        nQXHLOG100::tStatus2 status;
        helper_ = new (status) nQXKDX3100::tConfigPortHelper(reinterpret_cast<std::uint64_t>(bar0_.base()),
                                                             &bridgeWindow_, kRegionStart, kRegionEnd, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        delete helper_;
        helper_ = nullptr;
        ports_.detach(1);
        tLeakCheckedTest::TearDown();
    }

    void startLog() { qxbench::startAccessLog(); }
    tAccessLog log() { return accessesIn(qxbench::stopAccessLog(), bar0_.base(), bar0_.size()); }
    // Only the accesses of the FPGA's window, as FPGA register addresses.
    static tAccessLog fpgaAccesses(const tAccessLog& all) {
        tAccessLog out;
        for (const tRegisterAccess& a : all)
            if (a.offset >= kWindow && a.offset < kWindow + 0x100)
                out.push_back({a.kind, a.offset - kWindow, a.width, a.value});
        return out;
    }
    // Whether port 1 is free: the helper lets another user reserve it (and takes it back).
    bool port1Free() {
        nQXHLOG100::tStatus2 status;
        if (helper_->reserveSPIPort(1, 0, status) == nullptr) return false;
        helper_->releasePort(1, status);
        return status.getCode() == 0;
    }

    qxbench::tRegisterFile bar0_;
    qxhw::tConfigPortBlock block_;
    qxhw::tConfigPorts ports_;
    qxhw::tQuentaFpga fpga_;
    nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow bridgeWindow_;
    nQXKDX3100::tConfigPortHelper* helper_ = nullptr;
};

}  // namespace qxtest
