// The temperature sensor of a Quenta or Malvora board: the virtual board FPGA on configuration port
// 1, the FPGA accessor (enabled, or disabled as for a simulated device) and the family's 8-bit map
// over it, with the access log in FPGA register addresses.
#pragma once

#include "vexory/tQuentaBoardFixture.h"

#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"

#include <qx/bench/clock.h>

#include <cstdint>
#include <memory>

namespace qxtest {

template <class tFpgaMap> class tFpgaSensorTest : public tQuentaBoardTest {
protected:
    // Each spin of the poll moves the hand clock by this much: the 10 ms time-out takes ~100 polls.
    static constexpr std::uint64_t kPollStep = 100'000;
    static constexpr std::uint64_t kTimeoutNs = 10'000'000;

    explicit tFpgaSensorTest(const qxhw::tQuentaFpgaContents& fpga) : tQuentaBoardTest(kBar0, fpga) {}

    void SetUp() override {
        tQuentaBoardTest::SetUp();
        qxbench::setWasteStep(kPollStep);
    }
    void TearDown() override {
        map_.reset();
        accessor_.reset();
        tQuentaBoardTest::TearDown();
    }
    // The map over an accessor that is enabled, or disabled as a simulated device builds it.
    tFpgaMap& build(std::uint32_t disabled = 0) {
        nQXHLOG100::tStatus2 status;
        accessor_ = std::make_unique<nQXVEXORLP100::tQuentaFPGARegisterAccessor>(helper_, disabled, &status);
        map_ = std::make_unique<tFpgaMap>(accessor_.get(), &status);
        EXPECT_EQ(status.getCode(), 0);
        return *map_;
    }
    tAccessLog fpgaLog() { return fpgaAccesses(log()); }

    // One conversion as the sensor makes it: the start write, the polls of 0x17 up to the one that
    // shows the done bit, then the high and the low data byte.
    static tAccessLog conversion(std::uint32_t runningPolls, std::uint8_t high, std::uint8_t low) {
        tAccessLog accesses{wr(0x17, 1, 0x01)};
        for (std::uint32_t i = 0; i < runningPolls; ++i) accesses.push_back(rd(0x17, 1, 0x00));
        accesses.push_back(rd(0x17, 1, 0x02));
        accesses.push_back(rd(0x18, 1, high));
        accesses.push_back(rd(0x19, 1, low));
        return accesses;
    }

    std::unique_ptr<nQXVEXORLP100::tQuentaFPGARegisterAccessor> accessor_;
    std::unique_ptr<tFpgaMap> map_;
};

}  // namespace qxtest
