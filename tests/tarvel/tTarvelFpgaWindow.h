// A Tarvel board's FPGA for the tests of its analog-output primitives: a BAR holding the FPGA's
// window with the virtual FPGA behind it, the accessor over the window and the FPGA's AO map, and the
// access log of the window (offsets in it).
#pragma once

#include "support/tRegisterAccess.h"

#include "qxkavrlp/vexory/tTarvel.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/bench/testbench.h>
#include <qx/hw/tarvelFpga.h>

#include <memory>

namespace qxtest {

class tTarvelFpgaWindow {
public:
    static constexpr std::uint32_t kFlushRegister = 0x1C;

    tTarvelFpgaWindow()
        : bar_(qxhw::tTarvelFpga::kWindowOffset + qxhw::tTarvelFpga::kWindowSize, "Tarvel BAR"), fpga_(bar_),
          accessor_(window(), qxhw::tTarvelFpga::kWindowSize, kFlushRegister, nullptr),
          map_(std::make_unique<nQXVEXORLP100::tTarvel>(&accessor_, nullptr)) {}

    void* window() { return static_cast<char*>(bar_.base()) + qxhw::tTarvelFpga::kWindowOffset; }
    // The window's accesses out of a taken log.
    tAccessLog in(const std::vector<qxbench::tAccess>& log) {
        return accessesIn(log, window(), qxhw::tTarvelFpga::kWindowSize);
    }
    // Only the writes, so that a log does not depend on what the flush reads answer.
    tAccessLog writesIn(const std::vector<qxbench::tAccess>& log) {
        tAccessLog writes;
        for (const tRegisterAccess& a : in(log))
            if (a.kind == qxbench::tAccess::kWrite) writes.push_back(a);
        return writes;
    }

    nQXVEXORLP100::tTarvel& map() { return *map_; }
    qxhw::tTarvelFpga& fpga() { return fpga_; }
    nQXKDX3100::tDrevokKDX3BusAccessor& accessor() { return accessor_; }

private:
    qxbench::tRegisterFile bar_;
    qxhw::tTarvelFpga fpga_;
    nQXKDX3100::tDrevokKDX3BusAccessor accessor_;
    std::unique_ptr<nQXVEXORLP100::tTarvel> map_;
};

}  // namespace qxtest
