// The accessory's serial engine when the read of its status register fails: the busy test answers
// false with the read's error, and the transfer stays started, so a later good read that finds the
// busy bit set still answers busy.
#include "source/qxkavp/kdx3/dio/tKDX3HWTimingControllerPrimitive.h"

#include "support/flushEveryWritable.h"
#include "support/tBenchTest.h"
#include "support/tForwardingAccessor.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <memory>
#include <optional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3HWTimingControllerPrimitive;

constexpr std::uint32_t kStatusRegister = 0x16, kFlush = 0x60;

// Reads of the status register fail with -50400 while failing is set (the value read still handed
// back); every other access passes through.
class tStatusReadFailingAccessor : public tForwardingAccessor {
public:
    using tForwardingAccessor::tForwardingAccessor;
    std::uint8_t read8(std::uint32_t o, tStatus2* s) override {
        const std::uint8_t value = inner_.read8(o, s);
        if (failing && o == kStatusRegister) refuse(s);
        return value;
    }
    bool failing = false;
};

class tHWTimingBusyReadFailureTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        file_ = std::make_unique<qxbench::tRegisterFile>(0x80, "board services");
        file_->onRead(
            kStatusRegister, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return busy_; }, 1);
        accessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(file_->base(), 0x7D, kFlush, nullptr);
        failing_ = std::make_unique<tStatusReadFailingAccessor>(*accessor_);
        map_ = std::make_unique<nQXKDX3100::tBrdServices>(failing_.get(), nullptr);
        flushEveryWritable(*map_);
    }
    void TearDown() override {
        hw_.reset();
        tBenchTest::TearDown();
    }

    std::unique_ptr<qxbench::tRegisterFile> file_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> accessor_;
    std::unique_ptr<tStatusReadFailingAccessor> failing_;
    std::unique_ptr<nQXKDX3100::tBrdServices> map_;
    tStatus2 lockStatus_;
    nQXVEXOP100::tPRAXControlLock lock_{lockStatus_};
    std::optional<tKDX3HWTimingControllerPrimitive> hw_;
    std::uint8_t busy_ = 1;
};

TEST_F(tHWTimingBusyReadFailureTest, AFailedStatusReadIsNotBusyAndKeepsTheTransferStarted) {
    tStatus2 status;
    hw_.emplace(map_.get(), lock_, 0, status);
    hw_->arm(status);
    hw_->start(status);
    ASSERT_EQ(status.getCode(), 0);

    failing_->failing = true;
    tStatus2 failed;
    EXPECT_FALSE(hw_->isBusy(failed));
    EXPECT_EQ(reportOf(failed), (tReport{-50400, "test/accessor", 1}));

    failing_->failing = false;
    tStatus2 again;
    EXPECT_TRUE(hw_->isBusy(again)) << "still started: the failed read did not end the transfer";
    busy_ = 0;
    EXPECT_FALSE(hw_->isBusy(again));
    EXPECT_EQ(again.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
