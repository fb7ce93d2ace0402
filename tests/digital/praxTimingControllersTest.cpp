// The accessory's serial engine and software clock over the board-services window: the control
// register's bits as arm, mode, start and clock leave them, the start strobe written once per start,
// the busy test against the status register, and the refusals that depend on the armed bit.
#include "source/qxkavp/kdx3/dio/tKDX3HWTimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/dio/tKDX3SWTimingControllerPrimitive.h"

#include "support/tForwardingAccessor.h"
#include "support/awaitBlockedWaiters.h"
#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"
#include "support/tBenchTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace qxtest {
namespace {

using namespace nQXVEXOP100;
using nQXHLOG100::tStatus2;

constexpr std::uint64_t kDataOut = 0x10, kControl = 0x12, kStatusRegister = 0x16, kFlush = 0x60;
constexpr std::uint8_t kClock = 0x01, kMode = 0x20, kStart = 0x40, kArmed = 0x80;

// The window's accessor with every read of one offset failing with -50400 (the value read still
// handed back).
class tFailingReadAccessor : public tForwardingAccessor {
public:
    tFailingReadAccessor(nQXKDX3100::iKDX3BusAccessor& inner, std::uint32_t failOffset)
        : tForwardingAccessor(inner), failOffset_(failOffset) {}
    std::uint8_t read8(std::uint32_t o, tStatus2* s) override {
        const std::uint8_t value = inner_.read8(o, s);
        if (o == failOffset_) refuse(s);
        return value;
    }

private:
    std::uint32_t failOffset_;
};

class tPRAXTimingTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        file_ = std::make_unique<qxbench::tRegisterFile>(0x80, "board services");
        file_->onRead(
            kStatusRegister, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return busy_; }, 1);
        accessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(file_->base(), 0x7D, kFlush, nullptr);
        map_ = std::make_unique<nQXKDX3100::tBrdServices>(accessor_.get(), nullptr);
        flushEveryWritable(*map_);
    }
    void TearDown() override {
        hw_.reset();
        tBenchTest::TearDown();
    }

    void build(std::uint32_t simulated) {
        tStatus2 status;
        hw_.emplace(map_.get(), lock_, simulated, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    std::uint8_t control() const { return static_cast<std::uint8_t>(file_->peek(kControl, 1)); }
    tAccessLog writes(const std::vector<qxbench::tAccess>& log) {
        tAccessLog out;
        for (const auto& a : accessesIn(log, file_->base(), file_->size()))
            if (a.kind == qxbench::tAccess::kWrite) out.push_back(a);
        return out;
    }

    std::unique_ptr<qxbench::tRegisterFile> file_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> accessor_;
    std::unique_ptr<nQXKDX3100::tBrdServices> map_;
    tStatus2 lockStatus_;
    tPRAXControlLock lock_{lockStatus_};
    std::optional<tKDX3HWTimingControllerPrimitive> hw_;
    std::uint8_t busy_ = 0;
};

// The reset leaves the engine disarmed in mode 1 with the clock high; arm, start and mode each write
// the control register once, and the start bit reaches the register in its own write only.
TEST_F(tPRAXTimingTest, EachOperationWritesItsBitsOfTheControlRegister) {
    qxbench::startAccessLog();
    build(0);
    EXPECT_EQ(writes(qxbench::takeAccessLog()), (tAccessLog{wr(kControl, 1, kClock | kMode)}));

    struct tStep {
        const char* name;
        void (*run)(tKDX3HWTimingControllerPrimitive&, tStatus2&);
        tAccessLog writes;
    };
    const std::uint8_t armed = kClock | kMode | kArmed;
    const tStep steps[] = {
        {"arm", [](auto& hw, tStatus2& s) { hw.arm(s); }, {wr(kControl, 1, armed)}},
        {"arm again", [](auto& hw, tStatus2& s) { hw.arm(s); }, {}},
        {"start", [](auto& hw, tStatus2& s) { hw.start(s); }, {wr(kControl, 1, armed | kStart)}},
        {"start again", [](auto& hw, tStatus2& s) { hw.start(s); }, {wr(kControl, 1, armed | kStart)}},
        {"mode 0 carries no start",
         [](auto& hw, tStatus2& s) { hw.setMode(0, s); },
         {wr(kControl, 1, kClock | kArmed)}},
        {"mode 2 is recorded only", [](auto& hw, tStatus2& s) { hw.setMode(2, s); }, {}},
        {"mode 1 after 2", [](auto& hw, tStatus2& s) { hw.setMode(1, s); }, {wr(kControl, 1, armed)}},
        {"mode 1 unchanged", [](auto& hw, tStatus2& s) { hw.setMode(1, s); }, {}},
        {"data out", [](auto& hw, tStatus2& s) { hw.writeData(0x5A, s); }, {wr(kDataOut, 1, 0x5A)}},
        {"disarm", [](auto& hw, tStatus2& s) { hw.disarm(s); }, {wr(kControl, 1, kClock | kMode)}},
        {"disarm again", [](auto& hw, tStatus2& s) { hw.disarm(s); }, {}},
    };
    for (const tStep& step : steps) {
        tStatus2 status;
        step.run(*hw_, status);
        EXPECT_EQ(status.getCode(), 0) << step.name;
        EXPECT_EQ(writes(qxbench::takeAccessLog()), step.writes) << step.name;
    }
    EXPECT_FALSE(hw_->isArmed());
}

// Every change of the control register reaches the board before the operation returns: its write is
// followed by a read of the window's flush register.
TEST_F(tPRAXTimingTest, EachControlChangeIsFollowedByTheFlushRead) {
    build(0);
    struct tStep {
        const char* name;
        void (*run)(tKDX3HWTimingControllerPrimitive&, tStatus2&);
    };
    const tStep steps[] = {
        {"arm", [](auto& hw, tStatus2& s) { hw.arm(s); }},
        {"start", [](auto& hw, tStatus2& s) { hw.start(s); }},
        {"mode 0", [](auto& hw, tStatus2& s) { hw.setMode(0, s); }},
        {"disarm", [](auto& hw, tStatus2& s) { hw.disarm(s); }},
        {"reset back to mode 1", [](auto& hw, tStatus2& s) { hw.reset(s); }},
    };
    for (const tStep& step : steps) {
        SCOPED_TRACE(step.name);
        qxbench::startAccessLog();
        tStatus2 status;
        step.run(*hw_, status);
        EXPECT_EQ(status.getCode(), 0);
        const tAccessLog log = accessesIn(qxbench::stopAccessLog(), file_->base(), file_->size());
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].kind, qxbench::tAccess::kWrite);
        EXPECT_EQ(log[0].offset, kControl);
        EXPECT_EQ(log[1].kind, qxbench::tAccess::kRead);
        EXPECT_EQ(log[1].offset, kFlush);
    }
}

TEST_F(tPRAXTimingTest, StartBeforeArmIsRefusedAndWritesNothing) {
    build(0);
    qxbench::startAccessLog();
    tStatus2 status;
    hw_->start(status);
    expectReport(status, -223748, "source/qxkavp/kdx3/dio/tKDX3HWTimingControllerPrimitive", 110);
    EXPECT_EQ(writes(qxbench::stopAccessLog()), tAccessLog{});
    EXPECT_FALSE(hw_->isBusy(status));
}

// Busy follows the status register's bit 0 until it reads clear once; a simulated device is never
// busy. Before any start nothing is read.
TEST_F(tPRAXTimingTest, BusyUntilTheStatusClears) {
    for (const std::uint32_t simulated : {0u, 1u}) {
        SCOPED_TRACE(simulated);
        build(simulated);
        tStatus2 status;
        busy_ = 1;
        EXPECT_FALSE(hw_->isBusy(status)) << "not started";
        hw_->arm(status);
        hw_->start(status);
        EXPECT_EQ(hw_->isBusy(status), simulated == 0);
        EXPECT_EQ(hw_->isBusy(status), simulated == 0);
        busy_ = 0;
        EXPECT_FALSE(hw_->isBusy(status));
        busy_ = 1;
        EXPECT_FALSE(hw_->isBusy(status)) << "done until the next start";
        hw_->start(status);
        EXPECT_EQ(hw_->isBusy(status), simulated == 0);
        EXPECT_EQ(status.getCode(), 0);
        hw_.reset();
    }
}

TEST_F(tPRAXTimingTest, ReadDataAnswersTheSerialInput) {
    build(0);
    file_->poke(kDataOut, 1, 0xC3);
    tStatus2 status;
    EXPECT_EQ(hw_->readData(status), 0xC3);
    EXPECT_EQ(status.getCode(), 0);

    // A read that fails answers 0, with the read's error.
    tFailingReadAccessor failing(*accessor_, kDataOut);
    nQXKDX3100::tBrdServices map(&failing, nullptr);
    flushEveryWritable(map);
    tStatus2 built;
    tKDX3HWTimingControllerPrimitive hw(&map, lock_, 0, built);
    ASSERT_EQ(built.getCode(), 0);
    tStatus2 failed;
    EXPECT_EQ(hw.readData(failed), 0);
    EXPECT_EQ(reportOf(failed), (tReport{-50400, "test/accessor", 1}));
}

// Under an incoming error no operation reads or writes the window and the error stays: a read answers
// 0 and the busy test false whatever the registers hold, and the engine stays armed and started.
TEST_F(tPRAXTimingTest, AnIncomingErrorTouchesNoRegister) {
    build(0);
    tStatus2 ready;
    hw_->arm(ready);
    hw_->start(ready);
    ASSERT_EQ(ready.getCode(), 0);
    file_->poke(kDataOut, 1, 0xC3);
    busy_ = 1;
    const std::pair<const char*, void (*)(tKDX3HWTimingControllerPrimitive&, tStatus2&)> steps[] = {
        {"read data", [](auto& hw, tStatus2& s) { EXPECT_EQ(hw.readData(s), 0); }},
        {"busy", [](auto& hw, tStatus2& s) { EXPECT_FALSE(hw.isBusy(s)); }},
        {"write data", [](auto& hw, tStatus2& s) { hw.writeData(0x5A, s); }},
        {"mode 0", [](auto& hw, tStatus2& s) { hw.setMode(0, s); }},
        {"start", [](auto& hw, tStatus2& s) { hw.start(s); }},
        {"disarm", [](auto& hw, tStatus2& s) { hw.disarm(s); }},
        {"reset", [](auto& hw, tStatus2& s) { hw.reset(s); }},
    };
    for (const auto& [name, run] : steps) {
        SCOPED_TRACE(name);
        tStatus2 status;
        makeFailed(status);
        qxbench::startAccessLog();
        run(*hw_, status);
        EXPECT_EQ(accessesIn(qxbench::stopAccessLog(), file_->base(), file_->size()), tAccessLog{});
        EXPECT_EQ(reportOf(status), (tReport{kIncomingError, "test", 1}));
    }
    EXPECT_TRUE(hw_->isArmed());
    tStatus2 status;
    EXPECT_TRUE(hw_->isBusy(status));
}

// The clock bit follows value == 1 while the engine is disarmed; the armed bit is read from the
// hardware, and while set the clock is refused and left as it was.
TEST_F(tPRAXTimingTest, TheClockFollowsItsValueOnlyWhileDisarmed) {
    build(0);
    tKDX3SWTimingControllerPrimitive clock(map_.get(), lock_);
    struct tCase {
        bool arm;
        std::uint32_t value;
        std::int32_t code;
        std::uint8_t clockBit;
    } const cases[] = {
        {false, 2, 0, 0},
        {false, 1, 0, kClock},
        {false, 0, 0, 0},
        {true, 1, -223748, 0},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        if (c.arm) hw_->arm(status);
        clock.setClock(c.value, status);
        if (c.code != 0) expectReport(status, c.code, "source/qxkavp/kdx3/dio/tKDX3SWTimingControllerPrimitive", 42);
        else EXPECT_EQ(status.getCode(), 0) << c.value;
        EXPECT_EQ(control() & kClock, c.clockBit) << c.value;
    }
}

// The control register is shared with the accessory lines and the routing: every change of it by the
// engine or the clock waits while another holds the accessory control lock.
TEST_F(tPRAXTimingTest, ControlChangesWaitForTheAccessoryLock) {
    build(0);
    tKDX3SWTimingControllerPrimitive clock(map_.get(), lock_);
    struct tCase {
        const char* name;
        std::function<void(tStatus2&)> run;
    } const cases[] = {
        {"arm", [this](tStatus2& s) { hw_->arm(s); }},
        {"mode", [this](tStatus2& s) { hw_->setMode(0, s); }},
        {"clock", [&clock](tStatus2& s) { clock.setClock(0, s); }},
    };
    for (const tCase& c : cases) {
        ASSERT_TRUE(lock_.acquire());
        std::atomic<bool> done{false};
        std::thread other([&] {
            tStatus2 status;
            c.run(status);
            done = true;
        });
        EXPECT_TRUE(awaitBlockedLockWaiters(1)) << c.name << " never waited for the lock";
        EXPECT_FALSE(done.load()) << c.name;
        lock_.release();
        other.join();
        EXPECT_TRUE(done.load()) << c.name;
    }
}

// A controller without its board-services map reports -50004 at construction and writes nothing.
TEST_F(tPRAXTimingTest, AControllerWithoutItsMapIsRefused) {
    tStatus2 status;
    qxbench::startAccessLog();
    tKDX3HWTimingControllerPrimitive hw(nullptr, lock_, 0, status);
    EXPECT_TRUE(qxbench::stopAccessLog().empty());
    expectReport(status, -50004, "source/qxkavp/kdx3/dio/tKDX3HWTimingControllerPrimitive", 61);
}

// A clock without its board-services map reports -50004 and writes nothing.
TEST_F(tPRAXTimingTest, AClockWithoutItsMapIsRefused) {
    tKDX3SWTimingControllerPrimitive clock(nullptr, lock_);
    for (const std::uint32_t value : {0u, 1u}) {
        SCOPED_TRACE(value);
        tStatus2 status;
        qxbench::startAccessLog();
        clock.setClock(value, status);
        EXPECT_TRUE(qxbench::stopAccessLog().empty());
        expectReport(status, -50004, "source/qxkavp/kdx3/dio/tKDX3SWTimingControllerPrimitive", 30);
    }
}

// An accessory lock that was never made (its owner was built under an error) is never held: neither
// controller changes or reads the control register, and the engine stays disarmed in its mode.
TEST_F(tPRAXTimingTest, WithoutTheAccessoryLockNoControlChangeIsMade) {
    tStatus2 failed;
    makeFailed(failed);
    qxbench::clearAllocationFaults();
    tPRAXControlLock missing(failed);
    EXPECT_EQ(qxbench::allocationAttempts(), 0u) << "a lock made under the error";
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    tStatus2 status;
    qxbench::startAccessLog();
    hw_.emplace(map_.get(), missing, 0, status);
    tKDX3SWTimingControllerPrimitive clock(map_.get(), missing);
    hw_->arm(status);
    hw_->setMode(0, status);
    hw_->reset(status);
    clock.setClock(1, status);
    EXPECT_EQ(accessesIn(qxbench::stopAccessLog(), file_->base(), file_->size()), tAccessLog{});
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_FALSE(hw_->isArmed());
    hw_.reset();
}

// A disarm of an engine that is not armed is no change at all: no write and no flush read of the
// window, and the engine stays disarmed.
TEST_F(tPRAXTimingTest, ADisarmOfAnUnarmedEngineTouchesNoRegister) {
    build(0);
    tStatus2 status;
    hw_->arm(status);
    hw_->disarm(status);
    ASSERT_EQ(status.getCode(), 0);
    qxbench::startAccessLog();
    hw_->disarm(status);
    EXPECT_EQ(accessesIn(qxbench::stopAccessLog(), file_->base(), file_->size()), tAccessLog{});
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_FALSE(hw_->isArmed());
}

// An arm of an engine already armed, or of a disarmed one under an incoming error, is no change at
// all: no write and no flush read of the window, the armed state and bit stay, and the next control
// write (mode 0) carries the armed bit only where the engine was armed.
TEST_F(tPRAXTimingTest, AnArmThatChangesNothingTouchesNoRegister) {
    struct tCase {
        const char* name;
        bool armedBefore;
        bool failed;
    } const cases[] = {
        {"already armed", true, false},
        {"under an incoming error", false, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        build(0);
        tStatus2 ready;
        if (c.armedBefore) hw_->arm(ready);
        ASSERT_EQ(ready.getCode(), 0);
        tStatus2 status;
        if (c.failed) makeFailed(status);
        qxbench::startAccessLog();
        hw_->arm(status);
        EXPECT_EQ(accessesIn(qxbench::stopAccessLog(), file_->base(), file_->size()), tAccessLog{});
        EXPECT_EQ(reportOf(status), c.failed ? (tReport{kIncomingError, "test", 1}) : kClean);
        EXPECT_EQ(hw_->isArmed(), c.armedBefore);
        hw_->setMode(0, ready);
        EXPECT_EQ(control(), c.armedBefore ? (kClock | kArmed) : kClock);
        EXPECT_EQ(reportOf(ready), kClean);
    }
}

// A data read under an incoming error leaves the serial input's shadow with the value last read:
// it is not refreshed, not even to the all-ones a failed refresh leaves.
TEST_F(tPRAXTimingTest, ADataReadUnderAnIncomingErrorLeavesTheInputShadow) {
    build(0);
    file_->poke(kDataOut, 1, 0xC3);
    tStatus2 status;
    ASSERT_EQ(hw_->readData(status), 0xC3);
    file_->poke(kDataOut, 1, 0x3C);
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_EQ(hw_->readData(failed), 0);
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    EXPECT_EQ(map_->PRAX_Serial_Data_In_Register.shadow, 0xC3);
}

// A byte for the serial output reaches the board before writeData returns: its write is followed by
// a read of the window's flush register, and by nothing else.
TEST_F(tPRAXTimingTest, ADataWriteIsFollowedByTheFlushRead) {
    build(0);
    qxbench::startAccessLog();
    tStatus2 status;
    hw_->writeData(0xA5, status);
    EXPECT_EQ(reportOf(status), kClean);
    const tAccessLog log = accessesIn(qxbench::stopAccessLog(), file_->base(), file_->size());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], wr(kDataOut, 1, 0xA5));
    EXPECT_EQ(log[1].kind, qxbench::tAccess::kRead);
    EXPECT_EQ(log[1].offset, kFlush);
}

// A change of the software clock reaches the board before setClock returns: the control register is
// read for the armed bit, written with the new clock, and then the window's flush register is read.
TEST_F(tPRAXTimingTest, AClockChangeIsFollowedByTheFlushRead) {
    build(0);
    tKDX3SWTimingControllerPrimitive clock(map_.get(), lock_);
    qxbench::startAccessLog();
    tStatus2 status;
    clock.setClock(0, status);
    EXPECT_EQ(reportOf(status), kClean);
    const tAccessLog log = accessesIn(qxbench::stopAccessLog(), file_->base(), file_->size());
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], rd(kControl, 1, kClock | kMode));
    EXPECT_EQ(log[1], wr(kControl, 1, kMode));
    EXPECT_EQ(log[2].kind, qxbench::tAccess::kRead);
    EXPECT_EQ(log[2].offset, kFlush);
}

}  // namespace
}  // namespace qxtest
