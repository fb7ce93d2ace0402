// The output timing controller on a bound virtual KDX3 board: its construction and initialize (every
// allocation failed in turn), the register sequences of its life cycle as golden logs interleaved with
// the translator's and the FIFO's calls (also the undo of a commit that fails inside the buffer-count
// load), the update count in each of its branches, the bounded waits of start and of the software
// update, the handler rules, the event callback against the FIFO use flag, and PLL changes reaching
// the notifier's observer as code 0.
#include "support/fakeOutputFIFO.h"
#include "support/makeFailed.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tOutTimerTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive.h"
#include "source/qxkavrlp/tBusCaps.h"

#include <qx/bench/clock.h>
#include <qx/kdx3r/tPLLPrimitive.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOP100::tKDX3OutputTimingControllerPrimitive;
using tController = tKDX3OutputTimingControllerPrimitive;
using tLog = std::vector<std::string>;

constexpr const char* kFile = "source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive";
const tReport kStillBusy{-200621, "qxkdx3/tHardwarePollingTimer", 62};
constexpr std::uint32_t kBusyBit = 1u << 10;

class tObserver : public nQXKDX3R100::iHardwareEventObserver {
public:
    void notifyError(std::int32_t code) override { errors.push_back(code); }
    void notifyStatus(std::int32_t) override {}
    std::vector<std::int32_t> errors;
};

class tErrorHandler : public nQXVEXOP100::iGenericErrorHandler {
public:
    void handleError(nQXHLOG100::tStatus2&) override {}
};

// A class the controller is not.
class tOther {
    QX_CLASS_IDENTITY(tOther)
    virtual ~tOther() = default;
};

class tCallback : public nQXVEXOP100::tOutputEventCallback {
public:
    void call(std::uint64_t* index, std::int32_t) override { indexes.push_back(*index); }
    std::vector<std::uint64_t> indexes;
};

class tUpdateHandler : public nQXVEXOP100::iOutputUpdateHandler {
public:
    std::uint32_t handlePrimary() override { return ++primaries, 2; }
    void handleSecondary() override { ++secondaries; }
    int primaries = 0, secondaries = 0;
};

class tOutputTimingControllerTest : public tOutTimerTest {
protected:
    void SetUp() override {
        tOutTimerTest::SetUp();
        busCaps_.busKind = nQXVEXORLP100::tBusCaps::kPlugIn;
        caps_.bus = &busCaps_;
        tStatus2 status;
        fifo_ = std::make_unique<tFakeKDX3OutputFIFO>(&dispatcher());
        fifo_->listener = [this](const std::string& step) { translator_.listener("fifo." + step); };
    }
    void TearDown() override {
        controller_.reset();
        fifo_.reset();
        tOutTimerTest::TearDown();
    }

    std::unique_ptr<tController> make(tStatus2& status) {
        auto controller = std::make_unique<tController>(&caps_, &helper(), &translator_, fifo_.get(), &guid_,
                                                        busInterface_, &pll_, status);
        controller->initialize(&dispatcher(), status);
        return controller;
    }
    void build() {
        tStatus2 status;
        controller_ = make(status);
        ASSERT_EQ(status.getCode(), 0);
    }
    // Settings as a case changes them, handed over and committed.
    void commitWith(const std::function<void(nQXVEXOR100::tOutputTimingControllerConfig&)>& change,
                    tStatus2& status) {
        nQXVEXOR100::tOutputTimingControllerConfig settings;
        change(settings);
        controller_->setSettings(settings, status);
        controller_->commit(status);
    }
    void run(const std::function<void(nQXVEXOR100::tOutputTimingControllerConfig&)>& change, tStatus2& status) {
        commitWith(change, status);
        controller_->arm(status);
        controller_->start(status);
    }

    nQXVEXORLP100::tBusCaps busCaps_{};
    nQXVEXORLP100::tDeviceCaps caps_{};
    nQXVUX100::tGUID guid_{};
    nQXKDX3R100::tPLLPrimitive pll_;
    std::unique_ptr<tFakeKDX3OutputFIFO> fifo_;
    std::unique_ptr<tController> controller_;
};

const auto kDefaults = [](nQXVEXOR100::tOutputTimingControllerConfig&) {};

// ---- construction

TEST_F(tOutputTimingControllerTest, InitializeResetsBlockAndTimerInOneBracketAndHandsTheFIFOTheSettings) {
    tStatus2 status;
    startLog();
    controller_ = make(status);
    EXPECT_EQ(stopLog(), (tLog{"w16 0x34 0x2", "reset", "w16 0x34 0x1", "w32 0x2c 0xffffffff", "w16 0x34 0x8",
                               "w16 0x34 0x4", "fifo.setSettingsPointer"}));
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(fifo_->getSettings(), &controller_->getSettings());
    EXPECT_EQ(helper().configurationNesting.load(), 0u);
    EXPECT_TRUE(pll_.isRegistered(controller_->getPLLAdapter()));
    EXPECT_NE(controller_->getHardwareEventNotifier(), nullptr);
    EXPECT_EQ(controller_->getDeviceGUID(), &guid_);
    EXPECT_EQ(controller_->getOutputFIFO(), fifo_.get());
    EXPECT_EQ(controller_->getStatusBit25Code(), -200018);
    controller_.reset();
    EXPECT_EQ(pll_.observerCount(), 0u) << "the destructor takes the adapter off the PLL";

    // Missing collaborators: refused, and every operation after it refuses too.
    tStatus2 missing;
    tController broken(&caps_, &helper(), &translator_, nullptr, &guid_, busInterface_, &pll_, missing);
    expectReport(missing, -50004, kFile, 120);
    tStatus2 later;
    broken.commit(later);
    expectReport(later, -50004, kFile, 240);
    EXPECT_EQ(pll_.observerCount(), 0u);
}

// Initialize needs the collaborators and a dispatcher, and runs once: -50004 without either, -50150
// for a second one; none of them makes a sub-block or touches the timer.
TEST_F(tOutputTimingControllerTest, InitializeIsRefusedWithoutItsPartsAndAfterTheFirst) {
    build();
    tStatus2 missing;
    tController broken(&caps_, &helper(), &translator_, nullptr, &guid_, busInterface_, &pll_, missing);
    tController undispatched(&caps_, &helper(), &translator_, fifo_.get(), &guid_, busInterface_, &pll_, missing);
    struct tCase {
        const char* name;
        tController* controller;
        nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher;
        std::int32_t code;
    } cases[] = {
        {"no collaborators", &broken, &dispatcher(), -50004},
        {"no dispatcher", &undispatched, nullptr, -50004},
        {"a second time", controller_.get(), &dispatcher(), -50150},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        startLog();
        const std::int64_t live = qxbench::liveAllocations();
        c.controller->initialize(c.dispatcher, status);
        EXPECT_EQ(stopLog(), tLog{});
        expectReport(status, c.code, kFile, 120);
        status.clear();  // the report's own description
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    tStatus2 later;
    undispatched.commit(later);
    expectReport(later, -50004, kFile, 240);
}

// Every allocation of the construction and the initialize failed in turn: -50352, nothing left, and
// each of the controller's own allocations reported at its line: the notifier at 131, the PLL adapter
// at 138, each sub-block at 190.
TEST_F(tOutputTimingControllerTest, EveryFailedAllocationOfConstructionAndInitializeLeavesNothingLive) {
    std::uint64_t steps = 0;
    std::vector<std::uint32_t> lines;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        auto controller = make(status);
        if (!walk.struck()) break;
        EXPECT_EQ(status.getCode(), -50352);
        if (reportOf(status).file == kFile) lines.push_back(reportOf(status).line);
        tStatus2 later;
        controller->commit(later);  // refused when a sub-block is missing; never a crash
        controller.reset();
        EXPECT_EQ(pll_.observerCount(), 0u);
        EXPECT_EQ(helper().configurationNesting.load(), 0u);
        steps = walk.step();
    }
    EXPECT_GE(steps, 10u) << "notifier, adapter and eight sub-blocks";
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], 131u) << "the notifier";
    EXPECT_EQ(lines[1], 138u) << "the PLL adapter";
    for (std::size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(lines[i], 190u) << "sub-block " << i - 2;
}

// A channel order whose copy ran out of memory fails that setSettings alone: the next settings, with
// memory to spare, are taken whole by the pooled controller.
TEST_F(tOutputTimingControllerTest, AChannelOrderThatFailedToCopyFailsOnlyItsOwnSettings) {
    build();
    nQXVEXOR100::tOutputTimingControllerConfig settings;
    settings.channelOrder.append(1u);
    settings.channelOrder.append(0u);
    tStatus2 status;
    qxbench::failNthAllocation(1);
    controller_->setSettings(settings, status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(status.getCode(), -50352);
    EXPECT_TRUE(controller_->getSettings().channelOrder.allocationFailed());
    tStatus2 next;
    controller_->setSettings(settings, next);
    EXPECT_EQ(reportOf(next), kClean);
    const auto& order = controller_->getSettings().channelOrder;
    EXPECT_FALSE(order.allocationFailed());
    EXPECT_EQ(order, settings.channelOrder);
}

// ---- life cycle

TEST_F(tOutputTimingControllerTest, CommitProgramsTheBlocksInOrderInsideOneBracket) {
    build();
    tStatus2 status;
    nQXVEXOP100::tOutputTimingControllerTerminals terminals{3, 1, 33, 1, 32, 1, 5, 1};
    controller_->setTerminalSelections(&terminals, status);
    startLog();
    commitWith(
        [](auto& s) {
            s.updateCount = 10;
            s.secondUpdateCount = 5;
            s.bufferCount = 3;
            s.updateSourceKind = 2;
            s.triggerFlag = 1;
            s.mode2Bits7to8 = 1;
            s.mode2Bit21 = 1;
        },
        status);
    EXPECT_EQ(stopLog(), (tLog{
                             "w16 0x34 0x2",                           // configuration start
                             "select0(3,1)",                           // trigger-select 0
                             "select1(33,1,1)", "w32 0x20 0x80",       // start trigger, Mode_2 selection 1
                             "w32 0x1c 0x80000",                       // UI source: code 0, polarity, kind 1
                             "w32 0x1c 0xb0000", "w32 0x20 0x200080",  // mode bits (Mode_1 keeps the polarity)
                             "w32 0x14 0x2", "w32 0x00 0x200000",      // BC load
                             "w32 0x0c 0x9", "w32 0x10 0x4", "w32 0x1c 0x180b0000",  // UC load
                             "fifo.programFIFOMode", "fifo.programChannelOrder", "fifo.clearIfNeeded",
                             "w32 0x20 0x40200080", "select2(5,1)",  // update terminal
                             "w16 0x34 0x4",                         // configuration end
                         }));
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_TRUE(installed(10));
    EXPECT_EQ(helper().configurationNesting.load(), 0u);
}

TEST_F(tOutputTimingControllerTest, ACommitFailingInTheBufferCountLoadClosesTheBracketAndUncommits) {
    build();
    tStatus2 status;
    access_->failWrite(0x00, 0x200000, -50175);  // the BC load strobe
    startLog();
    commitWith([](auto& s) { s.bufferCount = 3; }, status);
    EXPECT_EQ(stopLog(), (tLog{
                             "w16 0x34 0x2",
                             "select0(0,0)",
                             "select1(0,0,1)",
                             "w32 0x20 0x0",
                             "w32 0x1c 0x7000060",
                             "w32 0x1c 0x7010060",  // mode bits (field 9 = 1)
                             "w32 0x14 0x2",        // BC_Load_A, then the strobe fails
                             "w16 0x34 0x4",        // the bracket closes all the same
                             "fifo.forgetCleared",
                             "enable0(0)",
                             "clear2",
                             "clear1",  // uncommit
                             "w16 0x34 0x2",
                             "flushSelect",
                             "w16 0x34 0x4",
                         }));
    expectReport(status, -50175, "support/tOutTimerAccess", 1);
    EXPECT_FALSE(installed(10)) << "the load failed before the resolver went in";
    EXPECT_EQ(helper().configurationNesting.load(), 0u);

    // A later failure (the FIFO's channel order) finds the resolver installed: uncommit removes it.
    tStatus2 again;
    fifo_->failOn("programChannelOrder", -50352);
    commitWith(kDefaults, again);
    expectReport(again, -50352, "support/fakeOutputFIFO", 1);
    EXPECT_FALSE(installed(10));
    EXPECT_EQ(helper().configurationNesting.load(), 0u);
}

TEST_F(tOutputTimingControllerTest, ArmStartStopDisarmAndUncommitWriteTheirSequences) {
    build();
    tStatus2 status;
    commitWith(
        [](auto& s) {
            s.updateInterval = 40;
            s.updateCount = 4;
            s.bufferCount = 3;
            s.clockObserver = 1;
        },
        status);
    ASSERT_EQ(status.getCode(), 0);
    struct tStep {
        const char* name;
        void (tController::*operation)(tStatus2&);
        tLog log;
    };
    const tStep steps[] = {
        {"arm",
         &tController::arm,
         {"fifo.clearIfNeeded",
          // UI loads around Mode_1 bit 7 (clear already, so only its setting is written)
          "w32 0x04 0x1", "w32 0x00 0x2000000", "w32 0x08 0x27", "w32 0x1c 0x1f0100e0", "w32 0x00 0x800000",
          "w32 0x1c 0x1f0108e0",  // UC reload, then Mode_1 bit 11 set
          "w32 0x00 0x200000"}},  // BC load strobe; Mode_2 bit 17 is 0 already
        {"start",
         &tController::start,
         {"w32 0x20 0x40000", "w32 0x20 0x0",  // pre-start pulse
          "r32 0x00",                          // idle at once
          "fifo.acknowledgeErrorInterrupt", "fifo.enableErrorInterrupt",
          "w32 0x28 0x1000001",              // BC terminal count enabled
          "w32 0x00 0x5400000", "r32 0x00",  // arm the three counters, armed
          "w32 0x00 0x1"}},                  // software start
        {"stop",
         &tController::stop,
         {"w32 0x00 0x20000000", "w32 0x20 0x4000000", "r32 0x0c", "r32 0x14", "w32 0x20 0x0", "w32 0x2c 0x1",
          "w32 0x28 0x1000000",  // BC disabled and acknowledged
          "w32 0x28 0x4000000",  // update never enabled: acknowledged
          "fifo.disableErrorInterrupt", "fifo.acknowledgeErrorInterrupt"}},
        {"disarm", &tController::disarm, {"fifo.forgetCleared"}},
        {"uncommit",
         &tController::uncommit,
         {"fifo.forgetCleared", "enable0(0)", "clear2", "clear1",  // the UI source is parked at 28 already
          "w16 0x34 0x2", "flushSelect", "w16 0x34 0x4"}},
    };
    for (const tStep& step : steps) {
        SCOPED_TRACE(step.name);
        startLog();
        (controller_.get()->*step.operation)(status);
        EXPECT_EQ(stopLog(), step.log);
        EXPECT_EQ(status.getCode(), 0);
        if (step.operation == &tController::arm) {
            EXPECT_TRUE(pll_.isActive(controller_->getPLLAdapter()));
        }
        if (step.operation == &tController::start) {
            EXPECT_TRUE(board_.aoTimer().armed());
            EXPECT_TRUE(enabled(10));
        }
        if (step.operation == &tController::stop) {
            EXPECT_EQ(helper().armBC + helper().armUC + helper().armUI, 0u);
            EXPECT_FALSE(enabled(10));
        }
        if (step.operation == &tController::disarm) {
            EXPECT_FALSE(pll_.isActive(controller_->getPLLAdapter()));
        }
    }
    EXPECT_FALSE(installed(10)) << "uncommit removes the terminal-count resolver";
}

// ---- the update count

TEST_F(tOutputTimingControllerTest, TheUpdateCountInEachBranch) {
    struct tCase {
        const char* name;
        std::uint32_t a, b, n;   // settings fields 2, 3, 4
        std::uint32_t t;         // terminal counts seen
        bool flagTakenBefore;    // a count was taken since the last of them (the flag is clear)
        std::uint32_t u, bSave;  // UC_Save, BC_Save
        std::uint64_t count;
    };
    const tCase cases[] = {
        {"first pass: A - 1 - u", 10, 5, 3, 0, false, 6, 2, 3},
        {"second pass", 10, 5, 3, 0, false, 2, 1, 12},
        {"third pass", 10, 5, 3, 0, false, 4, 0, 15},
        {"a terminal count just seen: P x T, flag cleared", 10, 5, 3, 1, false, 9, 2, 20},
        {"after it, the next round's first pass", 10, 5, 3, 1, true, 7, 2, 22},
        {"two rounds, then the second pass", 10, 5, 3, 2, true, 2, 1, 52},
        {"one pass, BC_Save 0: A - 1 - u", 10, 5, 1, 0, false, 3, 0, 6},
        {"one pass after its terminal count", 10, 5, 1, 1, false, 0, 0, 10},
        {"count 0 (0xFFFFFFFF passes), its first pass", 10, 5, 0, 0, false, 2, 0xFFFFFFFF, 7},
        {"count 0, its second pass", 10, 5, 0, 0, false, 2, 0xFFFFFFFE, 12},
        {"count 0, its third pass", 10, 5, 0, 0, false, 4, 0xFFFFFFFD, 15},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        tStatus2 status;
        commitWith(
            [&](auto& s) {
                s.updateCount = c.a;
                s.secondUpdateCount = c.b;
                s.bufferCount = c.n;
            },
            status);
        controller_->bcCounter()->enableInterrupt(status);
        for (std::uint32_t i = 0; i < c.t; ++i) raise(10);
        ASSERT_EQ(controller_->hasBufferCountTerminated(), c.t != 0 ? 1u : 0u);
        if (c.flagTakenBefore) controller_->getUpdateCount(status);
        access_->answer(0x0C, c.u);
        access_->answer(0x14, c.bSave);
        logFlushes_ = true;
        startLog();
        EXPECT_EQ(*controller_->getUpdateCount(status), c.count);
        // The hold released, the block is flushed so that the release reaches the chip.
        EXPECT_EQ(stopLog(), (tLog{"w32 0x20 0x4000000", "r32 0x0c", "r32 0x14", "w32 0x20 0x0", "flush"}));
        logFlushes_ = false;
        EXPECT_EQ(controller_->hasBufferCountTerminated(), 0u) << "a count clears the terminal flag";
        EXPECT_EQ(status.getCode(), 0);
        controller_->bcCounter()->disableInterrupt(status);
        controller_->uncommit(status);
    }
}

TEST_F(tOutputTimingControllerTest, AfterStopTheCountIsTheStopsAndTheHardwareIsNotReadAgain) {
    build();
    tStatus2 status;
    run(
        [](auto& s) {
            s.updateCount = 10;
            s.bufferCount = 1;
            s.fifoStartWait = 0;
        },
        status);
    access_->answer(0x0C, 5);
    access_->answer(0x14, 0);
    EXPECT_EQ(*controller_->getUpdateCount(status), 4u);
    access_->answer(0x0C, 1);
    controller_->stop(status);
    access_->answer(0x0C, 0);
    startLog();
    const std::uint64_t* count = controller_->getUpdateCount(status);
    EXPECT_EQ(stopLog(), tLog{});
    EXPECT_EQ(*count, 8u);
    controller_->arm(status);
    EXPECT_EQ(*count, 0u) << "arm starts the count afresh";
    EXPECT_EQ(status.getCode(), 0);
    controller_->disarm(status);
    controller_->uncommit(status);
}

// ---- waits and the software update

TEST_F(tOutputTimingControllerTest, StartAndTheSoftwareUpdateWaitForBit10AtMostASecond) {
    qxbench::setWasteStep(1000000);  // a millisecond per poll
    build();
    tStatus2 status;
    commitWith(kDefaults, status);
    controller_->arm(status);
    ASSERT_EQ(status.getCode(), 0);

    access_->answer(0x00, kBusyBit);
    startLog();
    controller_->softwareUpdate(status);
    tLog log = stopLog();
    expectReport(status, kStillBusy.code, kStillBusy.file.c_str(), kStillBusy.line);
    EXPECT_EQ(std::count(log.begin(), log.end(), "w32 0x00 0x10000"), 0) << "no update on a busy engine";
    EXPECT_GE(qxbench::clockNanoseconds(), 1000000000u);

    tStatus2 starting;
    controller_->start(starting);
    expectReport(starting, kStillBusy.code, kStillBusy.file.c_str(), kStillBusy.line);
    EXPECT_FALSE(board_.aoTimer().armed()) << "a start stuck in its pre-start wait arms nothing";

    access_->stopAnswering(0x00);
    tStatus2 idle;
    startLog();
    controller_->softwareUpdate(idle);
    EXPECT_EQ(stopLog(), (tLog{"r32 0x00", "w32 0x00 0x10000"}));
    EXPECT_EQ(idle.getCode(), 0);
    bool underLock = false;
    for (const auto& w : access_->accessor.writes())
        if (w.offset == access_->base && w.value == 0x10000) underLock = w.spinLocksHeld >= 1;
    EXPECT_TRUE(underLock) << "the software update is written under the accessor's spin lock";

    tStatus2 failed;
    makeFailed(failed);
    startLog();
    controller_->softwareUpdate(failed);
    EXPECT_EQ(stopLog(), tLog{});
}

// ---- handlers and the callback

TEST_F(tOutputTimingControllerTest, GenericAndSecondErrorHandlersKeepTheFirstAndRefuseNull) {
    build();
    tErrorHandler first, second;
    using tSet = void (tController::*)(nQXVEXOP100::iGenericErrorHandler*, tStatus2&);
    using tClear = void (tController::*)(tStatus2&);
    using tGet = nQXVEXOP100::iGenericErrorHandler* (tController::*)() const;
    const struct {
        const char* name;
        tSet set;
        tClear clear;
        tGet get;
        std::uint32_t line;
    } slots[] = {
        {"generic", &tController::setGenericErrorHandler, &tController::clearGenericErrorHandler,
         &tController::getGenericErrorHandler, 568},
        {"second", &tController::setSecondErrorHandler, &tController::clearSecondErrorHandler,
         &tController::getSecondErrorHandler, 598},
    };
    for (const auto& slot : slots) {
        SCOPED_TRACE(slot.name);
        tController& c = *controller_;
        const struct {
            const char* name;
            nQXVEXOP100::iGenericErrorHandler* handler;
            bool clearFirst;
            bool refused;
            nQXVEXOP100::iGenericErrorHandler* kept;
        } steps[] = {
            {"null", nullptr, false, true, nullptr},          {"the first", &first, false, false, &first},
            {"a second one", &second, false, true, &first},   {"the same again", &first, false, true, &first},
            {"null while set", nullptr, false, true, &first}, {"after a clear", &second, true, false, &second},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            tStatus2 status;
            if (step.clearFirst) (c.*slot.clear)(status);
            (c.*slot.set)(step.handler, status);
            if (step.refused) expectReport(status, -50150, kFile, slot.line);
            else EXPECT_EQ(status.getCode(), 0);
            EXPECT_EQ((c.*slot.get)(), step.kept);
        }
        tStatus2 status;
        (c.*slot.clear)(status);
        EXPECT_EQ((c.*slot.get)(), nullptr);
    }
}

// An update handler installs the update resolver in source 12; enabling the update interrupt
// enables the source with its counts from 0, and each update the chip raises then reaches both
// halves of the handler until the interrupt is disabled. Clearing the handler removes the resolver,
// unless the event callback still needs it; nothing happens under an error.
TEST_F(tOutputTimingControllerTest, AnUpdateHandlerRunsForEachUpdateInterruptUntilCleared) {
    build();
    tUpdateHandler handler;
    tStatus2 status;
    commitWith(kDefaults, status);
    ASSERT_FALSE(installed(12));
    controller_->setUpdateHandler(&handler, status);
    EXPECT_TRUE(installed(12));
    EXPECT_FALSE(enabled(12));
    record(12)->primaryCount.store(5);
    controller_->enableUpdateInterrupt(status);
    EXPECT_TRUE(enabled(12));
    EXPECT_EQ(record(12)->primaryCount.load(), 0u);
    raise(12);
    raise(12);
    EXPECT_EQ(handler.primaries, 2);
    EXPECT_EQ(handler.secondaries, 2);
    controller_->disableUpdateInterrupt(status);
    raise(12);
    EXPECT_EQ(handler.secondaries, 2);
    controller_->clearUpdateHandler(status);
    EXPECT_FALSE(installed(12));
    ASSERT_EQ(status.getCode(), 0);

    tCallback callback;
    controller_->setEventCallback(&callback, status);
    controller_->setUpdateHandler(&handler, status);
    controller_->clearUpdateHandler(status);
    EXPECT_TRUE(installed(12)) << "the callback keeps the resolver";
    controller_->setEventCallback(nullptr, status);
    EXPECT_FALSE(installed(12));

    tStatus2 failed;
    failed.code = -7;
    controller_->setUpdateHandler(&handler, failed);
    controller_->enableUpdateInterrupt(failed);
    EXPECT_FALSE(installed(12));
    EXPECT_FALSE(enabled(12));
    controller_->setUpdateHandler(&handler, status);
    controller_->clearUpdateHandler(failed);
    EXPECT_TRUE(installed(12));
    EXPECT_EQ(failed.code, -7);
    controller_->clearUpdateHandler(status);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tOutputTimingControllerTest, TheEventCallbackGoesToTheFIFOOnlyWithoutFIFOUse) {
    struct tCase {
        const char* name;
        std::uint32_t fifoUse;  // settings field 15
        bool callback;
        bool fifoInstalled;  // the FIFO's resolver holds the callback
        bool eventFlag;
        tLog startsWith;  // start's interrupt enables
    };
    const tCase cases[] = {
        {"FIFO use, callback",
         1,
         true,
         false,
         true,
         {"w32 0x20 0x40000", "w32 0x20 0x0", "fifo.enableErrorInterrupt", "w32 0x28 0x4000004",
          "fifo.enableErrorInterrupt"}},
        {"FIFO use, none", 1, false, false, false, {"w32 0x20 0x40000", "w32 0x20 0x0", "fifo.enableErrorInterrupt"}},
        {"no FIFO use, callback", 0, true, true, true, {"w32 0x28 0x4000004", "fifo.enableErrorInterrupt"}},
        {"no FIFO use, none", 0, false, false, false, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        tCallback callback;
        tStatus2 status;
        commitWith(
            [&](auto& s) {
                s.fifoStartMode = c.fifoUse;
                s.fifoStartWait = 0;
            },
            status);
        controller_->setEventCallback(&callback, status);  // replaced below when the case has none
        if (!c.callback) controller_->setEventCallback(nullptr, status);
        EXPECT_EQ(fifo_->isInstalled(), c.fifoInstalled);
        EXPECT_EQ(installed(12), c.callback) << "the update resolver holds the callback";
        EXPECT_EQ(controller_->hasEventCallback(), c.eventFlag);
        controller_->arm(status);
        startLog();
        controller_->start(status);
        tLog log = stopLog();
        log.resize(std::min(log.size(), c.startsWith.size()));
        EXPECT_EQ(log, c.startsWith);
        EXPECT_EQ(enabled(12), c.callback);
        if (c.callback) {
            raise(12);
            raise(12);
            EXPECT_EQ(callback.indexes, (std::vector<std::uint64_t>{0, 1}));
        }
        controller_->stop(status);
        controller_->setEventCallback(nullptr, status);
        EXPECT_FALSE(installed(12));
        EXPECT_FALSE(fifo_->isInstalled());
        controller_->disarm(status);
        controller_->uncommit(status);
        EXPECT_EQ(status.getCode(), 0);
        controller_.reset();
    }
}

// A controller destroyed while the FIFO holds its event callback takes it out of the FIFO first.
TEST_F(tOutputTimingControllerTest, DestructionTakesTheEventCallbackOutOfTheFIFO) {
    build();
    tCallback callback;
    tStatus2 status;
    commitWith([](auto& s) { s.fifoStartMode = 0; }, status);
    controller_->setEventCallback(&callback, status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_TRUE(fifo_->isInstalled());
    controller_->uncommit(status);
    controller_.reset();
    EXPECT_FALSE(fifo_->isInstalled());
    EXPECT_EQ(fifo_->getErrorResolver().getCallback(), nullptr);
}

// Output control goes through the bus interface's interrupt enable: without the bus interface both
// steps report -50004 and write nothing.
TEST_F(tOutputTimingControllerTest, OutputControlWithoutTheBusInterfaceIsAMissingObject) {
    tStatus2 status;
    controller_ =
        std::make_unique<tController>(&caps_, &helper(), &translator_, fifo_.get(), &guid_, nullptr, &pll_, status);
    controller_->initialize(&dispatcher(), status);
    ASSERT_EQ(status.getCode(), 0);
    const std::function<void(tStatus2&)> steps[] = {
        [&](tStatus2& s) { controller_->programOutputControl(4, s); },
        [&](tStatus2& s) { controller_->restoreOutputControl(s); },
    };
    for (const auto& step : steps) {
        tStatus2 refused;
        startLog();
        step(refused);
        EXPECT_EQ(stopLog(), tLog{});
        expectReport(refused, -50004, kFile, 120);
    }
}

// ---- PLL, interval, output control and the unsupported slots

TEST_F(tOutputTimingControllerTest, APLLChangeReachesTheObserverAsCodeZeroWhileObserved) {
    build();
    tObserver observer;
    tStatus2 status;
    controller_->getHardwareEventNotifier()->addObserver(&observer, status);
    commitWith([](auto& s) { s.clockObserver = 1; }, status);
    EXPECT_EQ(pll_.notifyObservers(3), 0u) << "not observed before arm";
    controller_->arm(status);
    EXPECT_EQ(pll_.notifyObservers(3), 1u);
    EXPECT_EQ(observer.errors, (std::vector<std::int32_t>{0}));
    controller_->disarm(status);
    EXPECT_EQ(pll_.notifyObservers(3), 0u);
    controller_->uncommit(status);
    controller_->getHardwareEventNotifier()->removeObserver(status);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tOutputTimingControllerTest, IntervalOutputControlAndTheUnsupportedSlots) {
    build();
    tStatus2 status;
    const struct {
        std::uint32_t interval;
        tLog log;
    } intervals[] = {{40, {"w32 0x08 0x27"}}, {0, {"w32 0x08 0xffffffff"}}};
    for (const auto& c : intervals) {
        SCOPED_TRACE(c.interval);
        startLog();
        controller_->setUpdateInterval(c.interval, status);
        EXPECT_EQ(stopLog(), c.log);
        EXPECT_EQ(controller_->getSettings().updateInterval, c.interval);
    }
    startLog();
    controller_->programOutputControl(4, status);
    controller_->restoreOutputControl(status);
    controller_->setTriggerSelect0ModeBit(3, status);
    controller_->acknowledgeUpdateInterrupt(status);
    EXPECT_EQ(stopLog(), (tLog{"gie 0x20000", "w16 0x26 0x301", "w32 0x00 0x400000", "w32 0x00 0x20000000", "gie 0x2",
                               "w32 0x20 0x20000", "w32 0x28 0x4000000"}));
    EXPECT_EQ(status.getCode(), 0);

    access_->answer(0x00, (1u << 25) | (1u << 23) | (1u << 21));
    EXPECT_TRUE(controller_->readStatusBit25(status));
    EXPECT_TRUE(controller_->readStatusBit23(status));
    EXPECT_TRUE(controller_->readStatusBit21(status));
    access_->answer(0x00, 0);
    EXPECT_FALSE(controller_->readStatusBit25(status));
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_TRUE(controller_->readStatusBit25(failed)) << "true, unread, on an error status";
    EXPECT_FALSE(controller_->readStatusBit23(failed));

    const struct {
        std::uint32_t (tController::*slot)(tStatus2&);
        std::uint32_t line;
    } unsupported[] = {{&tController::unsupported22, 817}, {&tController::unsupported23, 827}};
    for (const auto& u : unsupported) {
        tStatus2 refused;
        EXPECT_EQ((controller_.get()->*u.slot)(refused), 0xFFFFFFFFu);
        expectReport(refused, -50256, kFile, u.line);
    }
    tStatus2 noTerminals;
    controller_->setTerminalSelections(nullptr, noTerminals);
    expectReport(noTerminals, -50004, kFile, 905);
}

// Each write of the output-control bracket is posted: the global interrupt enable, the channel count
// and each command are followed by a read of the block's flush register before the next write.
TEST_F(tOutputTimingControllerTest, EachOutputControlWriteIsFlushedBeforeTheNext) {
    build();
    tStatus2 status;
    logFlushes_ = true;
    startLog();
    controller_->programOutputControl(4, status);
    EXPECT_EQ(stopLog(), (tLog{"gie 0x20000", "flush", "w16 0x26 0x301", "flush", "w32 0x00 0x400000", "flush"}));
    startLog();
    controller_->restoreOutputControl(status);
    EXPECT_EQ(stopLog(), (tLog{"w32 0x00 0x20000000", "flush", "gie 0x2", "flush"}));
    logFlushes_ = false;
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tOutputTimingControllerTest, TheEventQuestionsFollowTheSettingsAndTheCastsAskBothInterfaces) {
    build();
    const struct {
        std::int32_t field5, field9, field14;
        bool bufferCount, fifoError;
    } cases[] = {{0, 1, 0, true, false}, {1, 1, 1, false, true}, {0, 2, 1, false, true}, {2, 0, 0, false, false}};
    for (const auto& c : cases) {
        tStatus2 status;
        nQXVEXOR100::tOutputTimingControllerConfig settings;
        settings.updateSourceKind = c.field5;
        settings.mode1Bit16Select = c.field9;
        settings.mode2Bit21 = c.field14;
        controller_->setSettings(settings, status);
        EXPECT_EQ(controller_->wantsBufferCountEvents(), c.bufferCount);
        EXPECT_EQ(controller_->wantsFIFOErrorEvents(), c.fifoError);
    }
    nQXVEXOP100::iOutputTimingControllerPrimitive* base = controller_.get();
    EXPECT_EQ(base->___TEXHUNDynamicCast(&nQXVEXOP100::iKDX3OutputTimingControllerPrimitive::___classID),
              static_cast<void*>(static_cast<nQXVEXOP100::iKDX3OutputTimingControllerPrimitive*>(controller_.get())));
    EXPECT_EQ(base->___TEXHUNDynamicCast(&nQXVEXOP100::iOutputTimingControllerPrimitive::___classID),
              static_cast<void*>(base));
    EXPECT_EQ(base->___TEXHUNDynamicCast(&tOther::___classID), nullptr);
}

// Built without its FIFO the controller refuses every operation that needs its collaborators, not only
// commit: -50004 at its line, with no register written.
TEST_F(tOutputTimingControllerTest, WithoutItsCollaboratorsEveryOperationIsRefused) {
    tStatus2 missing;
    tController broken(&caps_, &helper(), &translator_, nullptr, &guid_, busInterface_, &pll_, missing);
    expectReport(missing, -50004, kFile, 120);
    const nQXVEXOP100::tOutputTimingControllerTerminals terminals{3, 1, 33, 1, 32, 1, 5, 1};
    const std::function<void(tStatus2&)> operations[] = {
        [&](tStatus2& s) { broken.commit(s); },
        [&](tStatus2& s) { broken.arm(s); },
        [&](tStatus2& s) { broken.start(s); },
        [&](tStatus2& s) { broken.stop(s); },
        [&](tStatus2& s) { broken.disarm(s); },
        [&](tStatus2& s) { broken.uncommit(s); },
        [&](tStatus2& s) { broken.computeUpdateCount(s); },
        [&](tStatus2& s) { broken.setTriggerSelect0ModeBit(1, s); },
        [&](tStatus2& s) { broken.softwareUpdate(s); },
        [&](tStatus2& s) { broken.setUpdateInterval(5, s); },
        [&](tStatus2& s) { EXPECT_FALSE(broken.readStatusBit21(s)); },
        [&](tStatus2& s) { broken.acknowledgeUpdateInterrupt(s); },
        [&](tStatus2& s) { broken.enableUpdateInterrupt(s); },
        [&](tStatus2& s) { broken.disableUpdateInterrupt(s); },
        [&](tStatus2& s) { broken.programOutputControl(1, s); },
        [&](tStatus2& s) { broken.restoreOutputControl(s); },
        [&](tStatus2& s) { EXPECT_FALSE(broken.readStatusBit23(s)); },
        [&](tStatus2& s) { broken.setBC_TCHandler(nullptr, s); },
        [&](tStatus2& s) { broken.clearBC_TCHandler(s); },
        [&](tStatus2& s) { broken.setUpdateHandler(nullptr, s); },
        [&](tStatus2& s) { broken.clearUpdateHandler(s); },
        [&](tStatus2& s) { broken.setEventCallback(nullptr, s); },
        [&](tStatus2& s) { broken.setTerminalSelections(&terminals, s); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        SCOPED_TRACE(i);
        tStatus2 status;
        qxbench::startAccessLog();
        operations[i](status);
        EXPECT_TRUE(qxbench::stopAccessLog().empty());
        expectReport(status, -50004, kFile, 240);
    }
}

// Settings handed in with an error are not taken; a stop whose command fails keeps the counters armed
// and the count live; an arm that fails keeps the count the stop left; an uncommit that fails on its
// way opens no configuration bracket.
TEST_F(tOutputTimingControllerTest, AFailedStepOrAnIncomingErrorLeavesTheStateAsItWas) {
    build();
    tStatus2 failed;
    makeFailed(failed);
    nQXVEXOR100::tOutputTimingControllerConfig settings;
    settings.updateCount = 77;
    controller_->setSettings(settings, failed);
    EXPECT_NE(controller_->getSettings().updateCount, 77u);
    EXPECT_EQ(failed.getCode(), kIncomingError);

    tStatus2 status;
    run(
        [](auto& s) {
            s.updateCount = 10;
            s.bufferCount = 1;
            s.fifoStartWait = 0;
        },
        status);
    ASSERT_EQ(status.getCode(), 0);
    const std::uint32_t armed = helper().armBC + helper().armUC + helper().armUI;
    ASSERT_NE(armed, 0u);
    access_->failWrite(0x00, 0x20000000, -50175);  // the stop command
    tStatus2 stopping;
    controller_->stop(stopping);
    expectReport(stopping, -50175, "support/tOutTimerAccess", 1);
    EXPECT_EQ(helper().armBC + helper().armUC + helper().armUI, armed);
    access_->answer(0x0C, 5);
    access_->answer(0x14, 0);
    EXPECT_EQ(*controller_->getUpdateCount(status), 4u) << "the count is still read from the hardware";

    access_->answer(0x0C, 1);
    controller_->stop(status);
    const std::uint64_t* count = controller_->getUpdateCount(status);
    ASSERT_EQ(*count, 8u);
    fifo_->failOn("clearIfNeeded", -50352);
    tStatus2 arming;
    controller_->arm(arming);
    EXPECT_EQ(arming.getCode(), -50352);
    EXPECT_EQ(*count, 8u);

    fifo_->failOn("forgetCleared", -50352);
    tStatus2 undoing;
    startLog();
    controller_->uncommit(undoing);
    EXPECT_EQ(stopLog(), tLog{"fifo.forgetCleared"});
    EXPECT_EQ(undoing.getCode(), -50352);
    EXPECT_EQ(helper().configurationNesting.load(), 0u);
    fifo_->failOn("", 0);
    EXPECT_EQ(status.getCode(), 0);
}

// An event callback the FIFO cannot take (it has no record to install it in) is not counted as set.
TEST_F(tOutputTimingControllerTest, AnEventCallbackTheFIFORefusesIsNotCountedAsSet) {
    fifo_ = std::make_unique<tFakeKDX3OutputFIFO>(nullptr);
    build();
    tStatus2 status;
    commitWith([](auto& s) { s.fifoStartMode = 0; }, status);
    ASSERT_EQ(status.getCode(), 0);
    tCallback callback;
    controller_->setEventCallback(&callback, status);
    EXPECT_EQ(status.getCode(), -50004);
    EXPECT_FALSE(controller_->hasEventCallback());
    tStatus2 undo;
    controller_->setEventCallback(nullptr, undo);
    controller_->uncommit(undo);
}

// Each missing collaborator alone is refused at construction (-50004 at its line), the controller
// stays unregistered at the PLL, and the slots that ask it only give their neutral answers.
TEST_F(tOutputTimingControllerTest, EachMissingCollaboratorAloneIsRefusedAtConstruction) {
    nQXKDX3100::tKDX3OutTimerHelper timerless(nullptr);
    const struct {
        const char* name;
        nQXKDX3100::tKDX3OutTimerHelper* helper;
        nQXVEXOP100::iKDX3OutputTranslator* translator;
        nQXKDX3R100::tPLLPrimitive* pll;
    } cases[] = {
        {"no helper", nullptr, &translator_, &pll_},
        {"a helper without its timer", &timerless, &translator_, &pll_},
        {"no translator", &helper(), nullptr, &pll_},
        {"no PLL", &helper(), &translator_, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        const std::int64_t live = qxbench::liveAllocations();
        tController broken(&caps_, c.helper, c.translator, fifo_.get(), &guid_, busInterface_, c.pll, status);
        expectReport(status, -50004, kFile, 120);
        status.clear();  // the report's own description
        EXPECT_EQ(qxbench::liveAllocations(), live) << "no notifier, no adapter";
        EXPECT_EQ(pll_.observerCount(), 0u);
        EXPECT_EQ(broken.getHardwareEventNotifier(), nullptr);
        EXPECT_EQ(broken.hasBufferCountTerminated(), 0u);
        if (c.translator == nullptr) {
            EXPECT_EQ(broken.getStatusBit25Code(), 0);
        }
    }
}

// Arm and disarm both clear the trigger-select-0 mode bit (Mode_2 bit 17) that a caller left set.
TEST_F(tOutputTimingControllerTest, ArmAndDisarmClearATriggerSelect0ModeBitLeftSet) {
    build();
    tStatus2 status;
    commitWith(kDefaults, status);
    ASSERT_EQ(status.getCode(), 0);
    controller_->setTriggerSelect0ModeBit(1, status);
    startLog();
    controller_->arm(status);
    tLog log = stopLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "w32 0x20 0x0") << "after the BC load strobe";
    controller_->setTriggerSelect0ModeBit(1, status);
    startLog();
    controller_->disarm(status);
    EXPECT_EQ(stopLog(), (tLog{"w32 0x20 0x0", "fifo.forgetCleared"}));
    EXPECT_EQ(status.getCode(), 0);
    controller_->uncommit(status);
}

// A controller built whole but initialized without a dispatcher: -50004 (not the -50150 of a second
// initialize), nothing made or written, and a later initialize with the dispatcher goes through.
TEST_F(tOutputTimingControllerTest, InitializeWithoutADispatcherLeavesABuiltControllerForALaterOne) {
    tStatus2 status;
    controller_ = std::make_unique<tController>(&caps_, &helper(), &translator_, fifo_.get(), &guid_, busInterface_,
                                                &pll_, status);
    ASSERT_EQ(status.getCode(), 0);
    startLog();
    const std::int64_t live = qxbench::liveAllocations();
    controller_->initialize(nullptr, status);
    EXPECT_EQ(stopLog(), tLog{});
    expectReport(status, -50004, kFile, 120);
    status.clear();  // the report's own description
    EXPECT_EQ(qxbench::liveAllocations(), live);
    controller_->initialize(&dispatcher(), status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(fifo_->getSettings(), &controller_->getSettings());
}

// A terminal set left at its defaults selects source 0 with polarity 0 for each of the terminals the
// commit hands the translator: trigger-select 0, the start trigger and the update terminal.
TEST_F(tOutputTimingControllerTest, DefaultTerminalsSelectSourceZeroWithPolarityZero) {
    build();
    tStatus2 status;
    const nQXVEXOP100::tOutputTimingControllerTerminals defaults;
    controller_->setTerminalSelections(&defaults, status);
    startLog();
    commitWith([](auto& s) { s.updateSourceKind = 2; }, status);
    const tLog committed = stopLog();
    ASSERT_EQ(status.getCode(), 0);
    tLog selections;
    for (const std::string& step : committed)
        if (step.rfind("select", 0) == 0) selections.push_back(step);
    EXPECT_EQ(selections, (tLog{"select0(0,0)", "select1(0,0,1)", "select2(0,0)"}));
    controller_->uncommit(status);
}

// A construction under an incoming error keeps that error and takes none of the collaborators, so a
// later initialize on a clean status is refused with -50004, makes nothing and touches no register.
TEST_F(tOutputTimingControllerTest, AConstructionUnderAnIncomingErrorTakesNoCollaborators) {
    tStatus2 failed;
    makeFailed(failed);
    tController controller(&caps_, &helper(), &translator_, fifo_.get(), &guid_, busInterface_, &pll_, failed);
    EXPECT_EQ(failed.getCode(), kIncomingError);
    EXPECT_EQ(pll_.observerCount(), 0u);
    EXPECT_EQ(controller.getHardwareEventNotifier(), nullptr);
    tStatus2 status;
    startLog();
    const std::int64_t live = qxbench::liveAllocations();
    controller.initialize(&dispatcher(), status);
    EXPECT_EQ(stopLog(), tLog{});
    expectReport(status, -50004, kFile, 120);
    status.clear();  // the report's own description
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
}  // namespace qxtest
