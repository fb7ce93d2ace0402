// The accessory's four serial lines over the board-services window: which register each mask bit
// reads or writes, in order; initialize's writes; and the accessory's control lock around every
// access of the control register.
#include "source/qxkavp/kdx3/dio/tKDX3PRAXImmedDigPrimitive.h"

#include "support/awaitBlockedWaiters.h"
#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"
#include "support/tBenchTest.h"
#include "support/tRegisterAccess.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace qxtest {
namespace {

using namespace nQXVEXOP100;
using nQXHLOG100::tStatus2;

// Board-services window.
constexpr std::uint64_t kData = 0x10, kControl = 0x12, kFlush = 0x60;
constexpr std::size_t kWindow = 0x7D;

tRegisterAccess flushed() { return rd(kFlush, 4, 0); }

class tKDX3PRAXImmedDigPrimitiveTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        file_ = std::make_unique<qxbench::tRegisterFile>(kWindow + 3, "board-services window");
        file_->onRead(
            kData, [](std::uint64_t, std::uint8_t) -> std::uint64_t { return 0x01; }, 1);
        file_->onRead(
            kControl,
            [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
                ++controlAccesses_;
                return 0x10;
            },
            1);
        file_->onWrite(
            kControl, [this](std::uint64_t, std::uint8_t, std::uint64_t) { ++controlAccesses_; }, 1);
        accessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(file_->base(), kWindow, kFlush, nullptr);
        services_ = std::make_unique<nQXKDX3100::tBrdServices>(accessor_.get(), nullptr);
        flushEveryWritable(*services_);
        tStatus2 status;
        lock_.emplace(status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        prax_.reset();
        lock_.reset();
        tBenchTest::TearDown();
    }
    // The control register's shadow, as the other accessory primitives left it.
    void control(std::uint8_t value) {
        services_->PRAX_Control_Register.setRegister(value, nullptr);
        services_->PRAX_Control_Register.flush(nullptr, false);
    }
    void build() {
        tStatus2 status;
        prax_.emplace(services_.get(), *lock_, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    tAccessLog logOf(const std::function<void()>& act) {
        qxbench::startAccessLog();
        act();
        return accessesIn(qxbench::stopAccessLog(), file_->base(), file_->size());
    }

    std::unique_ptr<qxbench::tRegisterFile> file_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> accessor_;
    std::unique_ptr<nQXKDX3100::tBrdServices> services_;
    std::optional<tPRAXControlLock> lock_;
    std::optional<tKDX3PRAXImmedDigPrimitive> prax_;
    std::atomic<int> controlAccesses_{0};
};

// Serial data out high, then each control line low, each write only when the shadow changes (or
// was marked), then the accessor flush.
TEST_F(tKDX3PRAXImmedDigPrimitiveTest, InitializeWrites) {
    struct tCase {
        const char* name;
        std::uint8_t before;
        tAccessLog writes;
    };
    const tCase cases[] = {
        {"both control lines high", 0x18, {wr(kData, 1, 1), wr(kControl, 1, 0x08), wr(kControl, 1, 0x00), flushed()}},
        {"the other control bits kept",
         0xB9,
         {wr(kData, 1, 1), wr(kControl, 1, 0xA9), wr(kControl, 1, 0xA1), flushed()}},
        {"both low already", 0x00, {wr(kData, 1, 1), flushed()}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        prax_.reset();
        control(c.before);
        EXPECT_EQ(logOf([&] { build(); }), c.writes);
    }
    // Built under an incoming error: no line is touched and the error stays.
    prax_.reset();
    control(0x18);
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_EQ(logOf([&] { prax_.emplace(services_.get(), *lock_, failed); }), tAccessLog{});
    EXPECT_EQ(failed.getCode(), kIncomingError);
}

// In this order: data in (bit 0 -> 0x10), control bit 3 (-> 0x04), control bit 4 (-> 0x02), each
// with its own read; 0x01 (write only), 0x08 and bits above 0x10 read nothing.
TEST_F(tKDX3PRAXImmedDigPrimitiveTest, ReadMasks) {
    build();
    struct tCase {
        std::uint32_t mask;
        tAccessLog reads;
        std::uint32_t value;
    };
    const tCase cases[] = {
        {0x01, {}, 0x00},
        {0x02, {rd(kControl, 1, 0x10)}, 0x02},
        {0x04, {rd(kControl, 1, 0x10)}, 0x00},
        {0x10, {rd(kData, 1, 0x01)}, 0x10},
        {0x16, {rd(kData, 1, 0x01), rd(kControl, 1, 0x10), rd(kControl, 1, 0x10)}, 0x12},
        {0x08, {}, 0x00},
        {0xFFFFFFE8, {}, 0x00},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.mask);
        tStatus2 status;
        std::uint32_t value = 7;
        bool answered = false;
        EXPECT_EQ(logOf([&] { answered = prax_->readLines(c.mask, &value, status); }), c.reads);
        EXPECT_TRUE(answered);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(status.getCode(), 0);
    }
    tStatus2 failed;
    makeFailed(failed);
    std::uint32_t value = 7;
    EXPECT_TRUE(logOf([&] { EXPECT_FALSE(prax_->readLines(0x16, &value, failed)); }).empty());
    EXPECT_EQ(value, 7u);
    tStatus2 status;
    EXPECT_FALSE(prax_->readLines(0x16, nullptr, status));
    EXPECT_EQ(status.getCode(), -50150);
}

// 0x01: a direct write of value bit 0 to serial data out; 0x02: control bit 4 = value bit 1; 0x04:
// control bit 3 = value bit 2 (each written only on a change); then the accessor flush.
TEST_F(tKDX3PRAXImmedDigPrimitiveTest, WriteMasks) {
    struct tCase {
        const char* name;
        std::uint8_t before;
        std::uint32_t mask, value;
        tAccessLog writes;
    };
    const tCase cases[] = {
        {"0x07 with 0x05",
         0x10,
         0x07,
         0x05,
         {wr(kData, 1, 1), wr(kControl, 1, 0x00), wr(kControl, 1, 0x08), flushed()}},
        {"data out low", 0x00, 0x01, 0x00, {wr(kData, 1, 0), flushed()}},
        {"control bit 4", 0x00, 0x02, 0x02, {wr(kControl, 1, 0x10), flushed()}},
        {"control bit 3 keeps the others", 0xA1, 0x04, 0x04, {wr(kControl, 1, 0xA9), flushed()}},
        {"unchanged", 0x08, 0x04, 0x04, {flushed()}},
        {"data in and 0x08 write nothing", 0x00, 0x18, 0xFF, {flushed()}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        prax_.reset();
        build();
        control(c.before);
        tStatus2 status;
        bool written = false;
        EXPECT_EQ(logOf([&] { written = prax_->writeLines(c.mask, c.value, status); }), c.writes);
        EXPECT_TRUE(written);
        EXPECT_EQ(status.getCode(), 0);
    }
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_TRUE(logOf([&] { EXPECT_FALSE(prax_->writeLines(0x07, 0x07, failed)); }).empty());
}

// While another holder of the accessory's control lock keeps it, neither a control read nor a control
// write reaches the window.
TEST_F(tKDX3PRAXImmedDigPrimitiveTest, ControlAccessesTakeTheAccessoryLock) {
    build();
    struct tCase {
        const char* name;
        std::function<void(tStatus2&)> act;
    };
    const tCase cases[] = {
        {"read",
         [&](tStatus2& s) {
             std::uint32_t value = 0;
             prax_->readLines(0x04, &value, s);
         }},
        {"write", [&](tStatus2& s) { prax_->writeLines(0x04, 0x04, s); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        control(0x00);
        controlAccesses_ = 0;
        ASSERT_TRUE(lock_->acquire());
        std::thread other([&] {
            tStatus2 status;
            c.act(status);
        });
        EXPECT_TRUE(awaitBlockedLockWaiters(1)) << "the access never waited for the lock";
        EXPECT_EQ(controlAccesses_.load(), 0);
        lock_->release();
        other.join();
        EXPECT_EQ(controlAccesses_.load(), 1);
    }
}

// A control lock the platform cannot make is reported; the primitive built on it then changes no
// control bit (the data line, which the lock does not guard, still works).
TEST_F(tKDX3PRAXImmedDigPrimitiveTest, AControlLockThatCannotBeMadeGuardsNothing) {
    qxbench::failNthAllocation(1);
    tStatus2 built;
    tPRAXControlLock missing(built);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(built.getCode(), -50352);
    EXPECT_FALSE(missing.acquire());

    tStatus2 status;
    std::optional<tKDX3PRAXImmedDigPrimitive> prax;
    EXPECT_EQ(logOf([&] { prax.emplace(services_.get(), missing, status); }), tAccessLog{});
    EXPECT_EQ(logOf([&] { EXPECT_FALSE(prax->writeLines(0x07, 0x07, status)); }), tAccessLog{wr(kData, 1, 1)});
    EXPECT_EQ(status.getCode(), 0);
}

// Without the accessory lock a read of the control lines reads no control register and answers false
// with no line set.
TEST_F(tKDX3PRAXImmedDigPrimitiveTest, AReadOfTheControlLinesWithoutTheLockReadsNothing) {
    tStatus2 failed;
    makeFailed(failed);
    tPRAXControlLock missing(failed);
    tStatus2 status;
    std::optional<tKDX3PRAXImmedDigPrimitive> prax;
    prax.emplace(services_.get(), missing, status);
    std::uint32_t value = 7;
    EXPECT_EQ(logOf([&] { EXPECT_FALSE(prax->readLines(0x06, &value, status)); }), tAccessLog{});
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(status.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
