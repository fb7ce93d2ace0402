// The input timing controller supervisor over the real controller on a bound virtual KDX3 board: a
// finite scan driven up the ladder, its sample count and its interval changed while it runs, as the
// registers show them, and the scan stopped and started again.
#include "source/qxkavr/kdx3/input/tInputTimingControllerSupervisor.h"

#include "support/fakeInputFIFO.h"
#include "support/tKDX3BusTest.h"
#include "support/tFrameworkSide.h"
#include "support/tLeakCheckedTest.h"
#include "support/tPatternBlock.h"
#include "support/tRegisterAccess.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/ai/tKDX3AITranslator.h"
#include "source/qxkavp/kdx3/input/tKDX3InputTimingControllerPrimitive.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <memory>
#include <optional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using tSupervisor = nQXVEXOR100::tInputTimingControllerSupervisor;
using tController = nQXVEXOP100::tKDX3InputTimingControllerPrimitive;

// The analog-input block's in-timer in the KDX3 window, and its SI_Load_B register.
constexpr std::uint64_t kTimer = qxhw::tVirtualKDX3Board::kAIBlock + 0x40;
// An offset from kTimer, since the access log is cut to the 0x40 bytes starting at that base
// before it is compared.
constexpr std::uint64_t kSILoadB = 0x10;

// The one identity the controller is registered under in SetUp and unregistered under in TearDown;
// both must build the same value.
nQXVUX100::tGUID device() {
    std::uint8_t bytes[16] = {0xA3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return nQXVUX100::tGUID(bytes);
}

// Builds the real controller on the wired bus from the bottom up, then offers it to the supervisor
// through a pool and a recording resource manager. The parts refer to one another by raw pointer
// while the fixture owns them, so what is built last has to go first.
class tInputTimingSupervisorOnBoardTest : public tWiredKDX3BusTest {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up returns from here, so bus_ is not used half made.
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTest::SetUp());
        tStatus2 status;
        nQXKDX3100::tAI* const ai = bus_->getAI(0, status);
        timer_ = std::make_unique<nQXKDX3100::tInTimer>(&status);
        // Takes the accessor and base offset of the block's own InTimer, so this separate timer
        // object reaches the same registers.
        timer_->initialize(ai->accessor, ai->InTimer.baseOffset, &status);
        timerHelper_ = std::make_unique<nQXKDX3100::tKDX3InTimerHelper>(timer_.get(), 1);
        translator_ = std::make_unique<nQXVEXOP100::tKDX3AITranslator>(&wired_.ai(), bus_->getAIHelper(0, status));
        controller_ = std::make_unique<tController>(bus_->getBrdServices(0, status), timerHelper_.get(),
                                                    translator_.get(), &wired_.ai(), &fifo_, &pll_, status);
        ASSERT_EQ(status.getCode(), 0);
        // The pool gets a bare pointer; controller_ keeps ownership and has to outlive it.
        pool_.emplace(controller_.get());
        manager_.emplace();
        std::int32_t code = 0;
        identifier_.emplace(device(), "AITimingController", 0, code);
        manager_->registerResource(*identifier_, &*pool_, status);
        settings_.emplace();
        // The settings name the same identifier the pool was just registered under, which ties the
        // supervisor's request to this controller.
        settings_->params.identifier = *identifier_;
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        // The supervisor goes first, as it works on everything below it, and the pool is
        // unregistered before it is destroyed. GoogleTest calls TearDown even when SetUp stopped
        // at an assertion, so manager_ may still be empty here.
        supervisor_.reset();
        tStatus2 status;
        if (manager_) manager_->unregisterResource(nQXVEN100::tGUIDIdentifier(device()), status, 0);
        manager_.reset();
        settings_.reset();
        identifier_.reset();
        pool_.reset();
        controller_.reset();
        translator_.reset();
        tWiredKDX3BusTest::TearDown();
    }

    // A finite scan of scanCount samples, one every kInterval ticks, driven up the ladder to 70.
    static constexpr std::uint32_t kInterval = 100;  // ticks
    static constexpr std::uint64_t kPeriod = kInterval * qxhw::tInputTimer::kDefaultTickNanoseconds;
    void run(std::uint32_t scanCount, tStatus2& status) {
        settings_->config.alternateStartMode = 0;
        settings_->config.scanMode = 2;
        settings_->config.scanCount = scanCount;
        // With the first count equal to the reload count, samples fall at 100, 200, 300 ticks and
        // so on, which lets the tests work out the count from elapsed time alone.
        settings_->config.siFirstCount = kInterval;
        settings_->config.siReloadCount = kInterval;
        supervisor_.emplace();
        // The settings must be filled in by now. Each step relies on the one before, and end()
        // undoes them in reverse. The last action, 2, is the start: it is also what takes a
        // stopped scan from 60 back to 70.
        supervisor_->initialize(&*settings_, &owner_, status);
        supervisor_->link(map_, status);
        supervisor_->reserve(status);
        supervisor_->linkResources(status);
        for (std::uint32_t action : {1u, 4100u, 2u}) supervisor_->control(action, nullptr, nullptr, status);
    }
    // The count comes back through an 8-byte reply block. The value means something only if status
    // is still good, so callers check that too.
    std::uint64_t sampleCount(tStatus2& status) {
        tPatternBlock count(8);
        supervisor_->control(tSupervisor::kGetSampleCount, nullptr, &count, status);
        return count.u64(0);
    }
    // Uses a status of its own, so an error left by the test body cannot hide or cause one here.
    // The abort comes first because the scan may still be running.
    void end() {
        tStatus2 down;
        supervisor_->abort(down);
        supervisor_->unlinkResources(down);
        supervisor_->unreserve(down);
        supervisor_->unlink(down);
        EXPECT_EQ(down.getCode(), 0);
        EXPECT_FALSE(board_.aiTimer().running());
    }

    std::unique_ptr<nQXKDX3100::tInTimer> timer_;
    std::unique_ptr<nQXKDX3100::tKDX3InTimerHelper> timerHelper_;
    std::unique_ptr<nQXVEXOP100::tKDX3AITranslator> translator_;
    tFakeInputFIFO fifo_;
    nQXKDX3R100::tPLLPrimitive pll_;
    std::unique_ptr<tController> controller_;
    std::optional<nQXVEXOR100::tSingularResourcePool<nQXVEXOP100::iInputTimingControllerPrimitive*>> pool_;
    std::optional<tRecordingResourceManager> manager_;
    std::optional<nQXVEN100::tGeneralIdentifier> identifier_;
    std::optional<nQXVEXOR100::tInputTimingControllerSettings> settings_;
    tRecordingOwner owner_;
    tSupervisorMap map_;
    std::optional<tSupervisor> supervisor_;
};

TEST_F(tInputTimingSupervisorOnBoardTest, ARunningScanCountsItsSamplesAndTakesANewIntervalIntoSILoadB) {
    tStatus2 status;
    run(20, status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_EQ(supervisor_->getTracker().peekState(), 70u);
    ASSERT_TRUE(board_.aiTimer().running());

    // The extra half period keeps the reading clear of a sample edge: 550 ticks have passed, the
    // fifth sample fell at 500 and the sixth is due at 600. With 20 samples asked for, the scan is
    // still running.
    qxbench::advanceClock(5 * kPeriod + kPeriod / 2);
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(sampleCount(status), 5u);

    tPatternBlock in = tPatternBlock::ofU32(200);
    tPatternBlock applied(4);
    // Logging starts only now, so the register writes made while starting the scan stay out of the
    // comparison.
    qxbench::startAccessLog();
    supervisor_->control(tSupervisor::kSetSampleInterval, &in, &applied, status);
    const tAccessLog log = accessesIn(qxbench::stopAccessLog(), board_.kdx3(kTimer), 0x40);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(applied.u32(0), 1u);
    // The register takes the interval less one, so 200 ticks are written as 199. The whole log is
    // compared, so a second access within the timer's window would fail the test as well.
    EXPECT_EQ(log, (tAccessLog{wr(kSILoadB, 4, 199)}));
    end();
}

// Stopped (70 -> 60: arm takes part) and started again, the scan runs anew as after its first
// start: the engine runs, and its sample count starts from 0 and counts the new run's samples.
TEST_F(tInputTimingSupervisorOnBoardTest, AScanStoppedAndStartedAgainRunsAnewAsAfterItsFirstStart) {
    tStatus2 status;
    run(20, status);
    qxbench::advanceClock(5 * kPeriod + kPeriod / 2);
    qxbench::deliverPendingInterrupts();
    // A count above 0 is needed before the stop; otherwise the 0 read after the restart would
    // prove nothing.
    ASSERT_EQ(sampleCount(status), 5u);
    supervisor_->control(3, nullptr, nullptr, status);
    EXPECT_EQ(supervisor_->getTracker().peekState(), 60u);
    EXPECT_FALSE(board_.aiTimer().running());
    // Only the start action is repeated, with no new link or reserve, because the stop went down
    // no further than 60.
    supervisor_->control(2, nullptr, nullptr, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(supervisor_->getTracker().peekState(), 70u);
    EXPECT_TRUE(board_.aiTimer().running());
    // Read before the clock moves, so a count carried over from the first run would show as 5.
    EXPECT_EQ(sampleCount(status), 0u);
    qxbench::advanceClock(3 * kPeriod + kPeriod / 2);
    qxbench::deliverPendingInterrupts();
    // 350 ticks into the new run give samples at 100, 200 and 300; a count that went on from the
    // first run would read 8.
    EXPECT_EQ(sampleCount(status), 3u);
    EXPECT_EQ(status.getCode(), 0);
    end();
}

}  // namespace
}  // namespace qxtest
