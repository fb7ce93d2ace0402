// The KDX3's board-services map over a register file standing for its window, as the bus builds it
// (its accessor's flush reads 0x60), for the PWM primitives on it.
#pragma once

#include "vexory/tBoardFpgaFixture.h"

#include "qxkdx3/tBrdServices.gen.h"

#include <memory>

namespace qxtest {

class tBrdServicesTest : public tBoardFpgaTest {
protected:
    using tBrdServices = nQXKDX3100::tBrdServices;
    static constexpr std::uint32_t kWindow = tBrdServices::kWindowSize;

    tBrdServicesTest() : tBoardFpgaTest(0x80, 0, kWindow, tBrdServices::kFlushOffset) {}
    void SetUp() override {
        tBoardFpgaTest::SetUp();
        build();
    }
    void TearDown() override {
        map_.reset();
        tBoardFpgaTest::TearDown();
    }
    // A fresh map: reset has marked every writable register.
    tBrdServices& build() {
        nQXHLOG100::tStatus2 status;
        map_ = std::make_unique<tBrdServices>(&accessor_, &status);
        EXPECT_EQ(status.getCode(), 0);
        return *map_;
    }

    std::unique_ptr<tBrdServices> map_;
};

}  // namespace qxtest
