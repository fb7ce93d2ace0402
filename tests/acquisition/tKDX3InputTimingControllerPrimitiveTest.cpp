// The input timing controller on a bound virtual KDX3 board: what commit programs for each kind of
// run, which resolvers its life cycle installs and enables, the undo of a failing commit or arm, the
// sample count (also when a terminal count comes between its reads), the wait for the start, the
// hardware error check, PLL changes through the adapter, the resolvers reached by the sources the
// chip raises, and a finite scan end to end.
#include "support/tForwardingAccessor.h"
#include "support/awaitBlockedWaiters.h"
#include "support/fakeInputFIFO.h"
#include "support/fakeInputTranslator.h"
#include "support/makeFailed.h"
#include "support/tKDX3BusTest.h"
#include "support/tClockHook.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "qxlowt/tSupervisorAction.h"
#include "source/qxkavp/kdx3/ai/tKDX3AITranslator.h"
#include "source/qxkavp/kdx3/input/tKDX3InputTimingControllerPrimitive.h"
#include "support/tAllocationFaultWalk.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/dub/sync.h>
#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/wep/wepMemory.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3InputTimingControllerPrimitive;
using nQXVEXOR100::tInputTimingControllerConfig;
using nQXVEXOR100::tKDX3InputTimingConfig;
using qxhw::tInputTimer;
using qxhw::tKDX3Group;
using tController = tKDX3InputTimingControllerPrimitive;
using tData = tController::tData;

const char* const kFile = "source/qxkavp/kdx3/input/tKDX3InputTimingControllerPrimitive";

// Offsets in the KDX3 window: the analog-input block's in-timer.
constexpr std::uint64_t kTimer = qxhw::tVirtualKDX3Board::kAIBlock + 0x40;
constexpr std::uint64_t kMode2 = 0x08;
constexpr std::uint64_t kSCSave = 0x0C;
constexpr std::uint64_t kPreWait = 0x18;
constexpr std::uint64_t kReset = 0x38;

// The block accessor, with a hook run just before a 32-bit read at one offset (the controller's
// register reads go through it), so that a test can move an interrupt count in the middle of them.
class tHookedAccessor : public tForwardingAccessor {
public:
    explicit tHookedAccessor(nQXKDX3100::iKDX3BusAccessor& inner) : tForwardingAccessor(inner) {}
    std::uint32_t read32(std::uint32_t o, tStatus2* s) override {
        if (o == hookOffset && hook) hook();
        if (o == failOffset && s != nullptr) makeFailed(*s, failCode);
        return inner_.read32(o, s);
    }

    void write16(std::uint32_t o, std::uint16_t v, tStatus2* s) override {
        if (o == failWriteOffset && s != nullptr) {
            makeFailed(*s, failCode);
            return;
        }
        inner_.write16(o, v, s);
    }

    std::uint32_t hookOffset = 0xFFFFFFFF;
    std::function<void()> hook;
    // A read at failOffset, or a 16-bit write with a status at failWriteOffset, fails with the code.
    std::uint32_t failOffset = 0xFFFFFFFF;
    std::uint32_t failWriteOffset = 0xFFFFFFFF;
    std::int32_t failCode = -50150;
};

// The block translator whose trigger-select programming or source 8 enable or acknowledge fails,
// named as in its call log.
class tFailingInputTranslator : public tFakeInputTranslator {
public:
    void programTriggerSelect0(std::int32_t source, std::int32_t polarity, bool edge, tStatus2& status) override {
        if (!fail("select0", status)) tFakeInputTranslator::programTriggerSelect0(source, polarity, edge, status);
    }
    void programTriggerSelect1(std::int32_t source, std::int32_t polarity, bool edge, tStatus2& status) override {
        if (!fail("select1", status)) tFakeInputTranslator::programTriggerSelect1(source, polarity, edge, status);
    }
    void programTriggerSelect2(std::int32_t source, std::int32_t polarity, tStatus2& status) override {
        if (!fail("select2", status)) tFakeInputTranslator::programTriggerSelect2(source, polarity, status);
    }
    void programTriggerSelect3(std::int32_t source, std::int32_t polarity, tStatus2& status) override {
        if (!fail("select3", status)) tFakeInputTranslator::programTriggerSelect3(source, polarity, status);
    }
    void programTriggerSelectReg2Group2(std::int32_t source, std::int32_t polarity, bool flag,
                                        tStatus2& status) override {
        if (!fail("select2group2", status))
            tFakeInputTranslator::programTriggerSelectReg2Group2(source, polarity, flag, status);
    }
    void enableSource8(tStatus2& status) override {
        if (!fail("enable8", status)) tFakeInputTranslator::enableSource8(status);
    }
    void acknowledgeSource8(tStatus2& status) override {
        if (!fail("ack8", status)) tFakeInputTranslator::acknowledgeSource8(status);
    }
    std::string failing;

private:
    bool fail(const char* step, tStatus2& status) {
        if (status.isFatal() || failing != step) return false;
        makeFailed(status, -50150);
        return true;
    }
};

// The controller with the family controllers' shared steps open to the tests.
class tOpenController : public tKDX3InputTimingControllerPrimitive {
public:
    using tKDX3InputTimingControllerPrimitive::tKDX3InputTimingControllerPrimitive;
    using tKDX3InputTimingControllerPrimitive::uncommitClearingSC_TCHandler;
};

// What the notifier's generic-error face received.
class tFakeNotifier : public nQXVEXOP100::iErrorHandlingHardwareEventNotifier {
public:
    void addObserver(nQXKDX3R100::iHardwareEventObserver*, tStatus2&) override {}
    void removeObserver(tStatus2&) override {}
    void handleError(tStatus2& status) override { codes.push_back(status.code); }
    std::vector<std::int32_t> codes;
};

class tCountingHandler : public nQXVEXOP100::iInputSC_TCHandler {
public:
    std::uint32_t handlePrimary() override { return ++primaries, 7; }
    void handleSecondary() override { ++secondaries; }
    int primaries = 0, secondaries = 0;
};

class tStartHandler : public nQXVEXOP100::iInputStartHandler {
public:
    std::uint32_t handlePrimary() override { return 2; }
    void handleSecondary() override { ++calls; }
    int calls = 0;
};

class tCallback : public nQXVEXOP100::tInputEventCallback {
public:
    void call(std::uint64_t* count, std::int32_t argument) override {
        counts.push_back(*count);
        arguments.push_back(argument);
    }
    std::vector<std::uint64_t> counts;
    std::vector<std::int32_t> arguments;
};

class tOverrunHandler : public nQXVEXOP100::iInputOverrunHandler {
public:
    std::uint32_t handlePrimary() override { return 2; }
    void handleSecondary() override {}
};

// Counts the calls of each half of one of the controller's handler faces.
template <class tFace> class tCountingFace : public tFace {
public:
    std::uint32_t handlePrimary() override {
        ++primaries;
        return 2;
    }
    void handleSecondary() override { ++secondaries; }
    std::atomic<int> primaries{0}, secondaries{0};
};

class tInputTimingControllerTest : public tWiredKDX3BusTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTest::SetUp());
        tStatus2 status;
        nQXKDX3100::tAI* const ai = bus_->getAI(0, status);
        brdServices_ = bus_->getBrdServices(0, status);
        ASSERT_EQ(status.getCode(), 0);
        // The controller's own view of the in-timer, over the hooked accessor.
        accessor_ = std::make_unique<tHookedAccessor>(*ai->accessor);
        timer_ = std::make_unique<nQXKDX3100::tInTimer>(&status);
        timer_->initialize(accessor_.get(), ai->InTimer.baseOffset, &status);
        timerHelper_ = std::make_unique<nQXKDX3100::tKDX3InTimerHelper>(timer_.get(), 1);
        realTranslator_ =
            std::make_unique<nQXVEXOP100::tKDX3AITranslator>(&wired_.ai(), bus_->getAIHelper(0, status));
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        controller_.reset();
        realTranslator_.reset();
        tWiredKDX3BusTest::TearDown();
    }

    void build(nQXVEXOP100::iKDX3InputTranslator* translator = nullptr) {
        tStatus2 status;
        controller_ = std::make_unique<tOpenController>(brdServices_, timerHelper_.get(),
                                                        translator != nullptr ? translator : &translator_,
                                                        &wired_.ai(), &fifo_, &pll_, status);
        ASSERT_EQ(status.getCode(), 0);
        translator_.calls.clear();
        fifo_.calls.clear();
    }
    // Settings and routing as a case changes them, then committed.
    void commitWith(const std::function<void(tInputTimingControllerConfig&, tKDX3InputTimingConfig&)>& change,
                    tStatus2& status) {
        tInputTimingControllerConfig settings;
        tKDX3InputTimingConfig& routing = *controller_->getRoutingConfig();
        change(settings, routing);
        controller_->setSettings(settings, status);
        controller_->commit(status);
    }

    tData* record(std::uint32_t source) {
        return wired_.ai().tKDX3InTimerInterruptDispatcher::getInterruptData(source);
    }
    bool installed(std::uint32_t source) { return record(source)->loadPrimary() != nullptr; }
    bool enabled(std::uint32_t source) { return board_.interrupts().enabled(tKDX3Group::kAI, source); }
    void write32(std::uint64_t offset, std::uint32_t value) { nQXWEP100_memoryWrite32(board_.kdx3(offset), value); }
    // The scan counter as the engine shows it in SC_Save.
    void loadScanCounter(std::uint32_t value) {
        write32(kTimer + 0x14, value);
        write32(kTimer, tInputTimer::kLoadSC);
    }

    nQXKDX3100::tBrdServices* brdServices_ = nullptr;
    std::unique_ptr<tHookedAccessor> accessor_;
    std::unique_ptr<nQXKDX3100::tInTimer> timer_;
    std::unique_ptr<nQXKDX3100::tKDX3InTimerHelper> timerHelper_;
    std::unique_ptr<nQXVEXOP100::tKDX3AITranslator> realTranslator_;
    tFakeInputTranslator translator_;
    tFakeInputFIFO fifo_;
    nQXKDX3R100::tPLLPrimitive pll_;
    std::unique_ptr<tController> controller_;
};

// ---- commit

TEST_F(tInputTimingControllerTest, ConstructionResetsInOneBracketAndHandsTheFIFOTheSettingsDataFormat) {
    tStatus2 status;
    tController controller(brdServices_, timerHelper_.get(), &translator_, &wired_.ai(), &fifo_, &pll_, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(translator_.calls, (std::vector<std::string>{"reset"}));
    EXPECT_EQ(fifo_.format, &controller.getSettings().fifoConfig);
    EXPECT_EQ(timerHelper_->configurationNesting.load(), 0u);

    tStatus2 missing;
    tController broken(brdServices_, timerHelper_.get(), &translator_, &wired_.ai(), nullptr, &pll_, missing);
    expectReportFrom(missing, -50004, kFile);
    tStatus2 later;
    broken.commit(later);  // nothing to program with: refused, nothing touched
    expectReportFrom(later, -50004, kFile);
}

TEST_F(tInputTimingControllerTest, CommitProgramsEachKindOfRun) {
    using tRecord = nQXKDX3100::tKDX3InTimerConfig;
    struct tCase {
        const char* name;
        std::function<void(tInputTimingControllerConfig&, tKDX3InputTimingConfig&)> change;
        std::vector<std::string> calls;
        std::function<void(const tRecord&)> check;
        std::uint32_t mode2Bit24;
    };
    const tCase cases[] = {
        {"direct start",
         [](auto& s, auto& r) {
             r.route7 = 19;  // translated only while route 9 is 0
             r.route8 = 1;   // not used by a direct start
             s.mode2Bit24 = 1;
         },
         {"select3(0,0)", "select2group2(0,0,1)", "select2(0,0)", "select0(31,1,0)", "bit7(0)"},
         [](const tRecord& c) {
             EXPECT_EQ(c.mode1Select, 18u);
             EXPECT_EQ(c.mode1Bit20, 0u);
             EXPECT_EQ(c.scMode, 2u);
             EXPECT_EQ(c.si2Enable, 1u);
             EXPECT_EQ(c.siEnable, 1u);
         },
         1},
        {"finite with pre-start samples",
         [](auto& s, auto& r) {
             s.alternateStartMode = 0;
             s.scanMode = 2;
             s.scanCount = 1000;
             s.secondScanCount = 100;
             s.startKind = 1;
             r.route3 = 4;
             r.route4 = 1;
             r.route5 = 6;
             r.route6 = 1;
             r.route8 = 1;
             r.route10 = 3;
             r.route12 = 3;
         },
         {"select3(3,0)", "select2group2(3,0,1)", "select2(0,0)", "select1(6,1,1)", "select0(4,1,1)", "bit7(1)"},
         [](const tRecord& c) {
             EXPECT_EQ(c.scMode, 1u);
             EXPECT_EQ(c.scCountB, 100u);
             EXPECT_EQ(c.scCountA, 1000u);
             EXPECT_EQ(c.mode2Select, 1u);
             EXPECT_EQ(c.mode1Bit20, 1u);
             EXPECT_EQ(c.si2Enable, 0u);
             EXPECT_EQ(c.siEnable, 0u);
             EXPECT_EQ(c.mode1Bit14, 0u);  // routes 12/13 equal routes 10/11
         },
         0},
        {"finite without pre-start samples",
         [](auto& s, auto&) {
             s.alternateStartMode = 0;
             s.scanMode = 2;
             s.scanCount = 50;
             s.mode2Option = 1;
         },
         {"select3(0,0)", "select2group2(0,0,1)", "select2(0,0)", "select0(0,0,1)", "bit7(0)"},
         [](const tRecord& c) {
             EXPECT_EQ(c.scMode, 0u);
             EXPECT_EQ(c.mode1Bit16Clear, 1u);
             EXPECT_EQ(c.scCountA, 50u);
             EXPECT_EQ(c.mode1Select, 28u);
         },
         0},
        {"continuous",
         [](auto& s, auto& r) {
             s.alternateStartMode = 0;
             s.scanMode = 1;
             s.siFirstCount = 7;
             s.siReloadCount = 9;
             s.si2FirstCount = 3;
             s.si2ReloadCount = 4;
             s.dividerCount = 0x12345;
             r.route12 = 2;
             r.route13 = 1;
         },
         {"select3(0,0)", "select2group2(2,1,1)", "select2(0,0)", "select0(0,0,1)", "bit7(0)"},
         [](const tRecord& c) {
             EXPECT_EQ(c.scMode, 2u);
             EXPECT_EQ(c.siCountA, 7u);
             EXPECT_EQ(c.siCountB, 9u);
             EXPECT_EQ(c.si2CountA, 3u);
             EXPECT_EQ(c.si2CountB, 4u);
             EXPECT_EQ(c.divCount, 0x2345u);
             EXPECT_EQ(c.mode1Bit14, 1u);
             EXPECT_EQ(c.siEnable, 0u);  // route 12 set and SI2 in use: SI2 paces
         },
         0},
        {"SI2 unused",
         [](auto& s, auto& r) {
             s.si2Use = 0;
             r.route12 = 2;
         },
         {"select3(0,0)", "select2group2(2,0,1)", "select2(0,0)", "select0(31,1,0)", "bit7(0)"},
         [](const tRecord& c) {
             EXPECT_EQ(c.siEnable, 1u);  // route 12 set, but without SI2 the SI paces
             EXPECT_EQ(c.si2Enable, 0u);
             EXPECT_EQ(c.mode1Bit14, 0u);
         },
         0},
        {"SI2 with route 12 equal to route 10 but route 13 apart from route 11",
         [](auto&, auto& r) { r.route13 = 1; },
         {"select3(0,0)", "select2group2(0,1,1)", "select2(0,0)", "select0(31,1,0)", "bit7(0)"},
         [](const tRecord& c) { EXPECT_EQ(c.mode1Bit14, 1u); },
         0},
        {"route copy (field 18)",
         [](auto& s, auto& r) {
             s.routeCopy = 1;
             r.route9 = 1;
             r.route12 = 5;
             r.route13 = 1;
             r.route7 = 33;
         },
         {"select3(5,1)", "select2group2(5,1,1)", "select2(0,0)", "select0(31,1,0)", "bit7(0)"},
         [](const tRecord& c) {
             EXPECT_EQ(c.mode1Select, 19u);  // route 9 was set to 0, so route 7 counts
             EXPECT_EQ(c.mode2Bit27, 0u);
             EXPECT_EQ(c.si2Enable, 0u);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        tStatus2 status;
        qxbench::startAccessLog();
        commitWith(c.change, status);
        const tAccessLog log = accessesIn(qxbench::stopAccessLog(), board_.kdx3(kTimer), 0x40);
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(translator_.calls, c.calls);
        EXPECT_EQ(fifo_.calls, (std::vector<std::string>{"commit"}));
        c.check(controller_->getInTimerConfig());
        std::uint64_t mode2 = 0xFFFFFFFF;
        for (const auto& access : log)
            if (access.kind == qxbench::tAccess::kWrite && access.offset == kMode2) mode2 = access.value;
        ASSERT_NE(mode2, 0xFFFFFFFFu) << "Mode_2 written";
        EXPECT_EQ((mode2 >> 24) & 1, c.mode2Bit24);
        EXPECT_EQ(timerHelper_->configurationNesting.load(), 0u);
        tStatus2 undo;
        controller_->uncommit(undo);
    }
}

// ---- resolvers over the life cycle

TEST_F(tInputTimingControllerTest, TheLifeCycleInstallsEnablesAndRemovesTheResolversItsSettingsAskFor) {
    struct tCase {
        const char* name;
        bool startHandler, startCallback, stopCallback, overrun;
        std::uint32_t preStart, startKind;
        std::vector<std::uint32_t> installs;  // at commit
        std::vector<std::uint32_t> enables;   // at arm
        bool oneShot;  // source 12 is left to the second start, which enables it, and each start disables it
    };
    const tCase cases[] = {
        {"nothing", false, false, false, false, 0, 0, {9}, {9}, false},
        {"start callback only", false, true, false, false, 0, 0, {9, 12}, {9, 12}, false},
        {"start handler, overrun", true, false, false, true, 0, 0, {9, 12, 14}, {9, 12, 14}, false},
        {"Start2 without start event", false, false, true, false, 10, 0, {7, 9, 11}, {7, 9, 11}, false},
        {"Start2 with start event", false, false, false, false, 10, 1, {7, 9, 11, 12}, {7, 9, 11}, true},
        {"Start2 with start event and handler",
         true,
         false,
         false,
         false,
         10,
         1,
         {7, 9, 11, 12},
         {7, 9, 11, 12},
         false},
    };
    const std::uint32_t all[] = {7, 9, 11, 12, 14};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        tStartHandler startHandler;
        tCallback callback;
        tOverrunHandler overrun;
        tStatus2 status;
        if (c.startHandler) controller_->setStartHandler(&startHandler, status);
        if (c.startCallback) controller_->setStartObserver(&callback, 5, status);
        if (c.stopCallback) controller_->setStopObserver(&callback, status);
        if (c.overrun) controller_->setOverrunHandler(&overrun, status);
        const auto change = [&](auto& s, auto&) {
            s.alternateStartMode = 0;
            s.scanMode = 2;
            s.scanCount = 10;
            s.secondScanCount = c.preStart;
            s.startKind = c.startKind;
        };
        commitWith(change, status);
        ASSERT_EQ(status.getCode(), 0);
        auto listed = [](const std::vector<std::uint32_t>& sources, std::uint32_t s) {
            return std::find(sources.begin(), sources.end(), s) != sources.end();
        };
        for (std::uint32_t s : all)
            EXPECT_EQ(installed(s), listed(c.installs, s)) << "source " << s << " after commit";
        EXPECT_EQ(translator_.source13.primary != nullptr, c.stopCallback);
        controller_->arm(status);
        ASSERT_EQ(status.getCode(), 0);
        for (std::uint32_t s : all) EXPECT_EQ(enabled(s), listed(c.enables, s)) << "source " << s << " after arm";

        record(12)->primaryCount.store(4);
        // The Start2 resolver's primary half answers 2, as every resolver that leaves its work to the
        // secondary half does.
        if (installed(11)) {
            EXPECT_EQ(static_cast<nQXKDX3100::tPrimaryHandlerFace*>(record(11)->loadPrimary())->handlePrimary(), 2u);
            record(11)->loadSecondary()->handleInterrupt();
        }
        EXPECT_EQ(enabled(12), listed(c.enables, 12) || c.oneShot) << "after the second start";
        EXPECT_EQ(record(12)->primaryCount.load(), c.oneShot ? 0u : 4u);
        if (installed(12)) {
            record(12)->loadSecondary()->handleInterrupt();
            EXPECT_EQ(enabled(12), !c.oneShot) << "after the start";
        }
        controller_->disarm(status);
        ASSERT_EQ(status.getCode(), 0);
        for (std::uint32_t s : all) EXPECT_FALSE(enabled(s)) << "source " << s << " after disarm";
        controller_->uncommit(status);
        ASSERT_EQ(status.getCode(), 0);
        for (std::uint32_t s : all) EXPECT_FALSE(installed(s)) << "source " << s << " after uncommit";
        EXPECT_EQ(translator_.source13.primary, nullptr);
        EXPECT_EQ(fifo_.calls, (std::vector<std::string>{"commit", "arm", "disarm", "uncommit"}));
    }
}

// Disarm acknowledges what each of its sources latched, also one it never enabled: sources raised
// after a commit with Start2 and no arm are no longer pending afterwards.
TEST_F(tInputTimingControllerTest, DisarmAcknowledgesWhatItsSourcesLatched) {
    build();
    tStatus2 status;
    commitWith(
        [](auto& s, auto&) {
            s.alternateStartMode = 0;
            s.scanMode = 2;
            s.scanCount = 10;
            s.secondScanCount = 10;
        },
        status);
    ASSERT_EQ(status.getCode(), 0);
    const std::uint32_t sources[] = {tInputTimer::kPreWaitRolloverSource, tInputTimer::kTerminalCountSource,
                                     tInputTimer::kStart2Source, tInputTimer::kStartSource,
                                     tInputTimer::kOverrunSource};
    for (std::uint32_t s : sources) {
        board_.interrupts().raise(tKDX3Group::kAI, s);
        ASSERT_TRUE(board_.interrupts().pending(tKDX3Group::kAI, s)) << "source " << s;
    }
    controller_->disarm(status);
    EXPECT_EQ(status.getCode(), 0);
    for (std::uint32_t s : sources)
        EXPECT_FALSE(board_.interrupts().pending(tKDX3Group::kAI, s)) << "source " << s << " after disarm";
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

// Arm starts the counts of every source it enables (terminal count, start, and the Start2 pair) from
// 0 again, the primary and the secondary count alike.
TEST_F(tInputTimingControllerTest, ArmZeroesBothCountsOfEachSourceItEnables) {
    build();
    tStartHandler startHandler;
    tStatus2 status;
    controller_->setStartHandler(&startHandler, status);
    commitWith(
        [](auto& s, auto&) {
            s.alternateStartMode = 0;
            s.scanMode = 2;
            s.scanCount = 10;
            s.secondScanCount = 10;
            s.startKind = 1;
        },
        status);
    ASSERT_EQ(status.getCode(), 0);
    const std::uint32_t sources[] = {tInputTimer::kPreWaitRolloverSource, tInputTimer::kTerminalCountSource,
                                     tInputTimer::kStart2Source, tInputTimer::kStartSource};
    for (std::uint32_t s : sources) {
        record(s)->primaryCount.store(5);
        record(s)->secondaryCount.store(5);
    }
    controller_->arm(status);
    ASSERT_EQ(status.getCode(), 0);
    for (std::uint32_t s : sources) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(enabled(s));
        EXPECT_EQ(record(s)->primaryCount.load(), 0u);
        EXPECT_EQ(record(s)->secondaryCount.load(), 0u);
    }
    controller_->disarm(status);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tInputTimingControllerTest, TheTerminalCountResolverStaysInstalledOverCommitsAndUncommitClearsIt) {
    build();
    tCountingHandler handler;
    tStatus2 status;
    controller_->setSC_TCHandler(&handler, status);
    const auto same = [](auto&, auto&) {};
    commitWith(same, status);
    commitWith(same, status);
    ASSERT_TRUE(installed(9));
    controller_->uncommit(status);
    EXPECT_FALSE(installed(9));
    commitWith(same, status);  // installed again after the uncommit
    ASSERT_TRUE(installed(9));
    record(9)->loadPrimary()->handleInterrupt();
    record(9)->loadSecondary()->handleInterrupt();
    EXPECT_EQ(controller_->hasSC_TCFired(), 1u);
    EXPECT_EQ(handler.primaries, 1);
    EXPECT_EQ(handler.secondaries, 1);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tInputTimingControllerTest, TheStopCallbackGetsTheStopArgumentTheSettingsHeldWhenItWasSet) {
    build();
    tCallback callback;
    tStatus2 status;
    tInputTimingControllerConfig settings;
    settings.stopCountBase = 17;
    controller_->setSettings(settings, status);
    controller_->setStopObserver(&callback, status);
    settings.stopCountBase = 99;
    controller_->setSettings(settings, status);
    controller_->commit(status);
    controller_->arm(status);
    ASSERT_EQ(status.getCode(), 0);
    translator_.source13.secondary->handleInterrupt();
    translator_.source13.secondary->handleInterrupt();
    EXPECT_EQ(callback.arguments, (std::vector<std::int32_t>{17, 17}));
    EXPECT_EQ(callback.counts, (std::vector<std::uint64_t>{0, 1}));
    controller_->disarm(status);
    controller_->uncommit(status);
}

// A failing step undoes what the operation did, on a status of its own: the caller sees the first code.
TEST_F(tInputTimingControllerTest, AFailingCommitUncommitsAndAFailingArmDisarmsKeepingTheFirstCode) {
    build();
    tStartHandler handler;
    tStatus2 status;
    controller_->setStartHandler(&handler, status);
    fifo_.failOn("commit", -50150);
    commitWith([](auto&, auto&) {}, status);
    EXPECT_EQ(status.getCode(), -50150);
    EXPECT_EQ(fifo_.calls, (std::vector<std::string>{"commit", "uncommit"}));
    EXPECT_EQ(timerHelper_->configurationNesting.load(), 0u);
    EXPECT_FALSE(installed(9));
    EXPECT_FALSE(installed(12));

    fifo_.failOn("", 0);
    fifo_.calls.clear();
    tStatus2 second;
    commitWith([](auto&, auto&) {}, second);
    ASSERT_EQ(second.getCode(), 0);
    board_.aiTimer().setArmedAfterReads(tInputTimer::kNever);
    controller_->arm(second);
    expectReport(second, -201417, "qxkdx3/tHardwarePollingTimer", 62);
    EXPECT_EQ(fifo_.calls, (std::vector<std::string>{"commit", "arm", "disarm"}));
    EXPECT_FALSE(enabled(9));
    EXPECT_FALSE(enabled(12));
    tStatus2 undo;
    controller_->uncommit(undo);
}

// A start right after arm starts what arm prepared; a start after a stop disarms and arms again
// first, once: the next start without a stop in between does not.
TEST_F(tInputTimingControllerTest, AStartRearmsOnlyAfterAStop) {
    build();
    tStatus2 status;
    commitWith(
        [](auto& s, auto&) {
            s.alternateStartMode = 0;
            s.scanMode = 2;
            s.scanCount = 10;
        },
        status);
    controller_->arm(status);
    controller_->start(status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(fifo_.calls, (std::vector<std::string>{"commit", "arm"}));
    controller_->stop(status);
    controller_->start(status);
    EXPECT_EQ(fifo_.calls, (std::vector<std::string>{"commit", "arm", "disarm", "arm"}));
    controller_->start(status);
    EXPECT_EQ(fifo_.calls, (std::vector<std::string>{"commit", "arm", "disarm", "arm"}));
    EXPECT_EQ(status.getCode(), 0);
    controller_->stop(status);
    controller_->disarm(status);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

// What start writes into the command register for each kind of start: a direct start its start word
// (with the second interval's polarity while SI2 is used); a start on a trigger route loads and arms
// the engine only now, which arm left alone; a triggered start without a route its own word.
TEST_F(tInputTimingControllerTest, StartWritesTheCommandOfItsKindOfStart) {
    // What loading and arming the engine writes: SI, SI2 (while used), SC, then the arm word (with SI,
    // and SI2 while used).
    constexpr std::uint32_t kLoadSI = 0x200, kLoadSI2 = 0x800, kArm = 0x140 | 0x400, kArmSI2 = 0x1000;
    const std::vector<std::uint64_t> loadAndArm = {kLoadSI, kLoadSI2, tInputTimer::kLoadSC, kArm | kArmSI2};
    const std::vector<std::uint64_t> loadAndArmWithoutSI2 = {kLoadSI, tInputTimer::kLoadSC, kArm};
    struct tCase {
        const char* name;
        std::uint32_t directStart, si2Use;
        std::int32_t route3;
        std::vector<std::uint64_t> armCommands, startCommands;
    };
    const tCase cases[] = {
        {"direct start, SI2 used", 1, 1, 0, loadAndArm, {0x40000}},
        {"direct start, SI2 unused", 1, 0, 0, loadAndArmWithoutSI2, {0x1}},
        {"start on a trigger route", 0, 1, 4, {}, loadAndArm},
        {"triggered start", 0, 1, 0, loadAndArm, {0x10000}},
    };
    const auto commands = [&](const std::function<void()>& step) {
        qxbench::startAccessLog();
        step();
        std::vector<std::uint64_t> words;
        for (const tRegisterAccess& a : accessesIn(qxbench::stopAccessLog(), board_.kdx3(kTimer), 0x40))
            if (a.kind == qxbench::tAccess::kWrite && a.offset == tInputTimer::kCommand) words.push_back(a.value);
        return words;
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        tStatus2 status;
        commitWith(
            [&c](auto& s, auto& r) {
                s.alternateStartMode = c.directStart;
                s.si2Use = c.si2Use;
                s.scanMode = 1;
                r.route3 = c.route3;
            },
            status);
        EXPECT_EQ(commands([&] { controller_->arm(status); }), c.armCommands);
        EXPECT_EQ(commands([&] { controller_->start(status); }), c.startCommands);
        if (c.route3 == 0) {
            // A start word alone goes out at once: the block's flush read follows it.
            qxbench::startAccessLog();
            controller_->stop(status);
            controller_->start(status);
            const tAccessLog log =
                accessesIn(qxbench::stopAccessLog(), board_.kdx3(qxhw::tVirtualKDX3Board::kAIBlock), 0x90);
            ASSERT_GE(log.size(), 2u);
            EXPECT_EQ(log[log.size() - 2], wr(0x40 + tInputTimer::kCommand, 4, c.startCommands.back()));
            EXPECT_EQ(log.back().kind, qxbench::tAccess::kRead);
            EXPECT_EQ(log.back().offset, 0x04u) << "the block's flush register";
        }
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_TRUE(board_.aiTimer().armed());
        controller_->stop(status);
        controller_->disarm(status);
        controller_->uncommit(status);
        EXPECT_EQ(status.getCode(), 0);
    }
}

// A finite scan without the second mode option is a one-shot; a continuous one, or one with the
// option, is not.
TEST_F(tInputTimingControllerTest, OnlyAFiniteScanWithoutTheModeOptionIsAOneShot) {
    struct tCase {
        std::int32_t scanMode;
        std::uint32_t mode2Option;
        bool oneShot;
    };
    const tCase cases[] = {{2, 0, true}, {2, 1, false}, {1, 0, false}, {0, 0, false}, {3, 0, false}};
    build();
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scanMode << " " << c.mode2Option);
        tInputTimingControllerConfig settings;
        settings.scanMode = c.scanMode;
        settings.mode2Option = c.mode2Option;
        tStatus2 status;
        controller_->setSettings(settings, status);
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(controller_->isFiniteOneShot(), c.oneShot);
    }
}

// ---- the sample count

TEST_F(tInputTimingControllerTest, SampleCountFollowsTheRunKindAndTakesARaceAsAJustReloadedCounter) {
    constexpr std::uint32_t S = 1000;
    enum tRace { kNone, kTerminalCount, kRollover };
    struct tCase {
        const char* name;
        std::int32_t mode;
        std::uint32_t preStart, multiRun;
        std::uint32_t c9, c7, c11, sc, pw;
        tRace race;
        std::uint64_t expected;
    };
    const tCase cases[] = {
        {"continuous", 1, 0, 0, 3, 0, 0, 0xFFFFFF00, 0, kNone, (3ull << 32) | 0xFF},
        {"finite, none yet", 2, 0, 0, 0, 0, 0, 999, 0, kNone, 0},
        {"finite, one before the end", 2, 0, 0, 0, 0, 0, 0, 0, kNone, 999},
        {"finite, ended", 2, 0, 0, 1, 0, 0, 500, 0, kNone, 1000},
        {"finite multi-run, two ends", 2, 0, 1, 2, 0, 0, 999, 0, kNone, 2000},
        {"pre-start before Start2", 2, 100, 0, 0, 0, 0, 0xFFFFFFFF, 0, kNone, 100},
        {"pre-start after Start2", 2, 100, 0, 0, 1, 1, 989, 5, kNone, (1ull << 32) + 5 + 100 + 10},
        {"pre-start, ended", 2, 100, 0, 1, 1, 1, 989, 5, kNone, (1ull << 32) + 5 + 100 + S},
        {"continuous, terminal count between the reads", 1, 0, 0, 3, 0, 0, 0xFFFFFF00, 0, kTerminalCount, 4ull << 32},
        {"finite multi-run, terminal count between the reads", 2, 0, 1, 2, 0, 0, 999, 0, kTerminalCount, 3000},
        {"pre-start before Start2, terminal count between the reads", 2, 100, 0, 0, 0, 0, 0xFFFFFFFF, 0,
         kTerminalCount, 1ull << 32},
        {"pre-start, rollover between the reads", 2, 100, 0, 0, 1, 1, 989, 5, kRollover, (2ull << 32) + 100 + 10},
    };
    build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tInputTimingControllerConfig settings;
        settings.scanMode = c.mode;
        settings.scanCount = S;
        settings.secondScanCount = c.preStart;
        settings.mode2Option = c.multiRun;
        controller_->setSettings(settings, status);
        loadScanCounter(c.sc);
        board_.aiTimer().setPreWaitCount(c.pw);
        record(9)->primaryCount.store(c.c9);
        record(7)->primaryCount.store(c.c7);
        record(11)->primaryCount.store(c.c11);
        accessor_->hook = nullptr;
        if (c.race == kTerminalCount) {
            accessor_->hookOffset = static_cast<std::uint32_t>(timer_->baseOffset + kSCSave);
            accessor_->hook = [&] { record(9)->primaryCount.increment(); };
        } else if (c.race == kRollover) {
            accessor_->hookOffset = static_cast<std::uint32_t>(timer_->baseOffset + kPreWait);
            accessor_->hook = [&] { record(7)->primaryCount.increment(); };
        }
        EXPECT_EQ(controller_->getSampleCount(status), c.expected);
        EXPECT_EQ(status.getCode(), 0);
    }
    accessor_->hook = nullptr;
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_EQ(controller_->getSampleCount(failed), 0u);
}

// ---- the wait for the start

TEST_F(tInputTimingControllerTest, WaitForStartSeesTheStartTimesOutAndEndsOnAbort) {
    build();
    tStatus2 status;
    const auto preStart = [](std::uint32_t startKind) {
        return [startKind](auto& s, auto&) {
            s.alternateStartMode = 0;
            s.scanMode = 2;
            s.scanCount = 10;
            s.secondScanCount = 100;
            s.startKind = startKind;
        };
    };
    commitWith(preStart(0), status);
    controller_->arm(status);
    ASSERT_EQ(status.getCode(), 0);
    std::uint64_t index = 0;

    // Not seen within the time-out: 0, clean, or -200361 once asked to report.
    EXPECT_EQ(controller_->waitForStart(5, &index, status), 0u);
    EXPECT_EQ(status.getCode(), 0);
    controller_->setReportWaitTimeout(1, status);
    EXPECT_EQ(controller_->waitForStart(5, &index, status), 0u);
    expectReport(status, -200361, kFile, 455);

    // Seen (source 11 counted): the index of the start, then again at once without waiting.
    tStatus2 seen;
    record(11)->primaryCount.store(1);
    record(7)->primaryCount.store(2);
    board_.aiTimer().setPreWaitCount(5);
    EXPECT_EQ(controller_->waitForStart(5, &index, seen), 1u);
    EXPECT_EQ(index, (2ull << 32) + 5 + 100);
    record(11)->primaryCount.store(0);
    EXPECT_EQ(controller_->waitForStart(5, &index, seen), 1u);
    EXPECT_EQ(seen.getCode(), 0);

    // An arm with Start2 forgets the start seen, and the pre-wait rollovers counted before it.
    controller_->disarm(seen);
    controller_->arm(seen);
    EXPECT_EQ(controller_->waitForStart(5, &index, seen), 0u);
    EXPECT_EQ(seen.getCode(), 0);
    record(11)->primaryCount.store(1);
    board_.aiTimer().setPreWaitCount(5);
    EXPECT_EQ(controller_->waitForStart(5, &index, seen), 1u);
    EXPECT_EQ(index, 5u + 100);
    EXPECT_EQ(seen.getCode(), 0);

    // With the start event routed, the terminal count's resolver is the start.
    controller_->disarm(seen);
    controller_->uncommit(seen);
    commitWith(preStart(1), seen);
    controller_->arm(seen);
    EXPECT_EQ(controller_->waitForStart(5, &index, seen), 0u);
    record(9)->loadPrimary()->handleInterrupt();
    EXPECT_EQ(controller_->waitForStart(5, &index, seen), 1u);
    EXPECT_EQ(seen.getCode(), 0);
    // The start's own resolver signals the same event: the wait sees a start that came without a
    // terminal count.
    controller_->disarm(seen);
    controller_->arm(seen);
    EXPECT_EQ(controller_->waitForStart(5, &index, seen), 0u);
    record(12)->loadSecondary()->handleInterrupt();
    EXPECT_EQ(controller_->waitForStart(5, &index, seen), 1u);
    EXPECT_EQ(seen.getCode(), 0);

    // Abort: -88710 for every wait until the next commit, and no start remembered after it.
    controller_->disarm(seen);
    controller_->uncommit(seen);
    commitWith(preStart(0), seen);
    controller_->arm(seen);
    tStatus2 aborted;
    controller_->abortWait(aborted);
    EXPECT_EQ(controller_->waitForStart(5, &index, aborted), 0u);
    expectReport(aborted, -88710, kFile, 462);
    tStatus2 again;
    EXPECT_EQ(controller_->waitForStart(5, &index, again), 0u);
    EXPECT_EQ(again.getCode(), -88710);
    tStatus2 next;
    controller_->disarm(next);
    controller_->uncommit(next);
    commitWith([](auto& s, auto&) { s.alternateStartMode = 0; }, next);
    EXPECT_EQ(controller_->waitForStart(5, &index, next), 0u) << "the abort was no start";
    EXPECT_EQ(next.getCode(), 0);
    controller_->uncommit(next);

    // A wait already asleep on the start event: the abort wakes it, and the wake-up is no start.
    tStatus2 blocked;
    commitWith(preStart(0), blocked);
    controller_->arm(blocked);
    ASSERT_EQ(blocked.getCode(), 0);
    tStatus2 waited;
    std::uint32_t started = 2;
    std::thread waiter([&] {
        std::uint64_t at = 0;
        started = controller_->waitForStart(kSyncWaitForever, &at, waited);
    });
    EXPECT_TRUE(awaitBlockedSyncEventWaiters(1)) << "the waiter never slept on the start event";
    controller_->abortWait(blocked);
    waiter.join();
    EXPECT_EQ(started, 0u);
    expectReport(waited, -88710, kFile, 462);
    controller_->disarm(blocked);
    controller_->uncommit(blocked);
    EXPECT_EQ(blocked.getCode(), 0);
}

// ---- hardware errors, interval, faces

TEST_F(tInputTimingControllerTest, CheckHardwareErrorsReportsTheFirstOfOverflowOverrunAndScanOverrun) {
    struct tCase {
        std::uint32_t bits;
        std::int32_t overrunCode;
        std::int32_t expected;
        std::uint32_t line;
    };
    constexpr std::uint32_t kOverflow = 1u << 10, kOverrun = 1u << 11, kScan = 1u << 15;
    const tCase cases[] = {
        {0, -200019, 0, 0},
        {kOverflow | kOverrun, -200019, -200361, 913},
        {kOverrun | kScan, -200019, -200019, 918},
        {kOverrun, 0, 0, 0},  // a block without an overrun code reports nothing
        {kScan, -200019, -201319, 923},
    };
    build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        tStatus2 reset;
        timer_->Reset_Register.writeRegister(1, &reset);
        board_.aiTimer().setStatusBits(c.bits);
        translator_.overrunCode = c.overrunCode;
        tStatus2 status;
        controller_->checkHardwareErrors(status);
        if (c.expected == 0) EXPECT_EQ(status.getCode(), 0);
        else expectReport(status, c.expected, kFile, c.line);
    }
}

TEST_F(tInputTimingControllerTest, IntervalBitTenAndStatusPushingEnablesReachTheirRegisters) {
    build();
    tStatus2 status;
    qxbench::startAccessLog();
    controller_->setSampleInterval(0, status);  // wraps to the longest interval
    controller_->setSampleInterval(200, status);
    controller_->setTimerBit10(3, status);
    controller_->setStatusPushingEnables(1, 2, 3, 0, status);
    const tAccessLog log = accessesIn(qxbench::stopAccessLog(), board_.kdx3(kTimer), 0x40);
    EXPECT_EQ(status.getCode(), 0);
    const tAccessLog expected = {wr(0x10, 4, 0xFFFFFFFF), wr(0x10, 4, 199), wr(0x04, 4, 0x401),
                                 wr(0x34, 4, (1u << 6) | (2u << 16) | (3u << 12))};
    EXPECT_EQ(log, expected);
    tStatus2 refused;
    controller_->setStatusPushingEnables(4, 0, 0, 0, refused);
    expectReportFrom(refused, -50150, "vexory/qxkavp/kdx3/input/inputEnumTranslators");

    // The casts reach every face from any of them.
    nQXVEXOP100::iInputRoutingControllerPrimitive* routing = controller_.get();
    EXPECT_EQ(routing->iInputRoutingControllerPrimitive::___TEXHUNDynamicCast(
                  &nQXVEXOP100::iInputHWTSPControllerPrimitive::___classID),
              nullptr)
        << "a face's own cast knows only its identity";
    EXPECT_EQ(routing->___TEXHUNDynamicCast(&tController::___classID), static_cast<void*>(controller_.get()));
    nQXVEXOP100::iInputTimingControllerPrimitive* timing = controller_.get();
    EXPECT_EQ(timing->___TEXHUNDynamicCast(&nQXVEXOP100::iInputHWTSPControllerPrimitive::___classID),
              static_cast<nQXVEXOP100::iInputHWTSPControllerPrimitive*>(controller_.get()));
    EXPECT_EQ(timing->___TEXHUNDynamicCast(&nQXVEXOP100::iInputRoutingControllerPrimitive::___classID),
              static_cast<void*>(routing));
}

// Each sample interval goes out at once: the block's flush read follows its load word.
TEST_F(tInputTimingControllerTest, ASampleIntervalIsFlushedToTheBlock) {
    build();
    for (const std::uint32_t interval : {0u, 200u}) {
        SCOPED_TRACE(interval);
        tStatus2 status;
        qxbench::startAccessLog();
        controller_->setSampleInterval(interval, status);
        const tAccessLog log =
            accessesIn(qxbench::stopAccessLog(), board_.kdx3(qxhw::tVirtualKDX3Board::kAIBlock), 0x90);
        EXPECT_EQ(status.getCode(), 0);
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0], wr(0x40 + tInputTimer::kSILoadB, 4, interval - 1));
        EXPECT_EQ(log[1].kind, qxbench::tAccess::kRead);
        EXPECT_EQ(log[1].offset, 0x04u) << "the block's flush register";
    }
}

// ---- the caller's time-out

TEST_F(tInputTimingControllerTest, TheCallersTimeOutRunsOnThePreciseClockAndRefusesASecondStart) {
    build();
    tStatus2 status;
    EXPECT_FALSE(controller_->isWithinTimeout(status)) << "not started";
    controller_->startTimeout(2, kTimerTimeUnitMilliseconds, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_TRUE(controller_->isWithinTimeout(status));
    controller_->startTimeout(2, kTimerTimeUnitMilliseconds, status);
    expectReport(status, -50006, kFile, 1041);
    tStatus2 later;
    qxbench::advanceClock(3000000);
    EXPECT_FALSE(controller_->isWithinTimeout(later));
    controller_->startTimeout(1, kTimerTimeUnitMilliseconds, later);  // one that ran out starts anew
    EXPECT_TRUE(controller_->isWithinTimeout(later));
    EXPECT_EQ(later.getCode(), 0);

    tStatus2 target;
    nQXVEXOP100::tPLLObserverAdapter adapter(nullptr, target);
    expectReport(target, -50004, "source/qxkavp/kdx3/tPLLObserverAdapter", 28);
    adapter.notify(nQXKDX3R100::iPLLObserver::kLockLost, target);  // no target: nothing to call
}

// A time-out in a unit the timer does not know is refused at the time-out's line, and no time-out runs.
TEST_F(tInputTimingControllerTest, ATimeOutInAnUnknownUnitIsRefusedAndDoesNotRun) {
    build();
    tStatus2 status;
    controller_->startTimeout(2, static_cast<tTimerTimeUnit>(5), status);
    expectReport(status, -50150, kFile, 1041);
    tStatus2 later;
    EXPECT_FALSE(controller_->isWithinTimeout(later));
    EXPECT_EQ(later.getCode(), 0);
}

// A clock that ran backwards while the time-out ran is a warning at the time-out's line, stored into
// a clean status; the time-out is still running.
TEST_F(tInputTimingControllerTest, AClockThatRanBackwardsUnderTheTimeOutIsAWarning) {
    build();
    tStatus2 status;
    qxbench::advanceClock(5000000);
    controller_->startTimeout(2, kTimerTimeUnitMilliseconds, status);
    ASSERT_EQ(status.getCode(), 0);
    qxbench::resetClock();  // now below the start
    EXPECT_TRUE(controller_->isWithinTimeout(status));
    expectReport(status, +50202, kFile, 1041);
}

// ---- PLL

TEST_F(tInputTimingControllerTest, PLLChangesReachTheNotifierAsCodeZeroWhileObserved) {
    build();
    tFakeNotifier notifier;
    tStatus2 status;
    controller_->setHardwareEventNotifier(nullptr, status);
    expectReport(status, -50004, kFile, 151);
    EXPECT_EQ(pll_.observerCount(), 0u);

    tStatus2 ok;
    controller_->setHardwareEventNotifier(&notifier, ok);
    EXPECT_EQ(controller_->getHardwareEventNotifier(), &notifier);
    EXPECT_EQ(pll_.observerCount(), 1u);
    for (std::uint32_t observe : {1u, 0u}) {
        SCOPED_TRACE(observe);
        notifier.codes.clear();
        commitWith([observe](auto& s, auto&) { s.clockObserver = observe; }, ok);
        controller_->arm(ok);
        ASSERT_EQ(ok.getCode(), 0);
        pll_.notifyObservers(nQXKDX3R100::iPLLObserver::kLockLost);
        EXPECT_EQ(notifier.codes, observe != 0 ? std::vector<std::int32_t>{0} : std::vector<std::int32_t>{});
        controller_->disarm(ok);
        controller_->uncommit(ok);
        EXPECT_FALSE(pll_.notifyObservers(nQXKDX3R100::iPLLObserver::kLockLost) > 0 && observe != 0)
            << "disarm deactivates what arm activated";
    }
    controller_.reset();
    EXPECT_EQ(pll_.observerCount(), 0u) << "the destructor removes the adapter";
}

// A second notifier replaces the first: the first one's adapter leaves the PLL and is freed, and PLL
// changes reach only the second.
TEST_F(tInputTimingControllerTest, ASecondNotifierReplacesTheFirstAndFreesItsAdapter) {
    build();
    tFakeNotifier first, second;
    tStatus2 status;
    controller_->setHardwareEventNotifier(&first, status);
    const std::int64_t live = qxbench::liveAllocations();
    controller_->setHardwareEventNotifier(&second, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(qxbench::liveAllocations(), live) << "the first adapter was not freed";
    EXPECT_EQ(controller_->getHardwareEventNotifier(), &second);
    EXPECT_EQ(pll_.observerCount(), 1u);
    commitWith([](auto& s, auto&) { s.clockObserver = 1; }, status);
    controller_->arm(status);
    ASSERT_EQ(status.getCode(), 0);
    pll_.notifyObservers(nQXKDX3R100::iPLLObserver::kLockLost);
    EXPECT_TRUE(first.codes.empty());
    EXPECT_EQ(second.codes, std::vector<std::int32_t>{0});
    controller_->disarm(status);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

// ---- sources raised by the chip

// An overrun and a scan overrun the chip raises reach their resolvers through the board's interrupt
// path (the scan overrun through the translator's source-8 slot): each calls its handler's secondary
// half once, the primary half never, and the source is acknowledged. Once disarmed, nothing is called.
TEST_F(tInputTimingControllerTest, OverrunsTheChipRaisesReachTheirHandlers) {
    build(realTranslator_.get());
    tCountingFace<nQXVEXOP100::iInputOverrunHandler> overrun;
    tCountingFace<nQXVEXOP100::iInputScanOverrunHandler> scanOverrun;
    tStatus2 status;
    controller_->setOverrunHandler(&overrun, status);
    controller_->setScanOverrunHandler(&scanOverrun, status);
    commitWith([](auto& s, auto&) { s.alternateStartMode = 0; }, status);
    controller_->arm(status);
    ASSERT_EQ(status.getCode(), 0);
    board_.aiTimer().raiseOverrun();
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 1u);
    EXPECT_EQ(overrun.secondaries.load(), 1);
    EXPECT_EQ(scanOverrun.secondaries.load(), 0);
    EXPECT_FALSE(board_.interrupts().pending(tKDX3Group::kAI, tInputTimer::kOverrunSource));
    board_.aiTimer().raiseScanOverrun();
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 1u);
    EXPECT_EQ(scanOverrun.secondaries.load(), 1);
    EXPECT_EQ(overrun.secondaries.load(), 1);
    EXPECT_FALSE(board_.interrupts().pending(tKDX3Group::kAI, tInputTimer::kScanOverrunSource));
    EXPECT_EQ(overrun.primaries.load() + scanOverrun.primaries.load(), 0);

    controller_->disarm(status);
    board_.aiTimer().raiseOverrun();
    board_.aiTimer().raiseScanOverrun();
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(overrun.secondaries.load() + scanOverrun.secondaries.load(), 2);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

// A run that counts before its second start, on the engine: the start reaches the start resolver (the
// handler's secondary half, the callback with count 0 and its argument), the pre-wait count's
// rollover counts through its resolver in source 7, and a second start that comes while the wait for
// it sleeps wakes it through the Start2 resolver's event, with the start's sample index.
TEST_F(tInputTimingControllerTest, StartsAndThePreWaitRolloverReachTheirResolversOnTheEngine) {
    constexpr std::uint32_t kPreStart = 100;  // P
    constexpr std::uint32_t kInterval = 100;  // ticks
    const std::uint64_t period = kInterval * tInputTimer::kDefaultTickNanoseconds;
    build(realTranslator_.get());
    tCountingFace<nQXVEXOP100::iInputStartHandler> start;
    tCallback callback;
    tStatus2 status;
    controller_->setStartHandler(&start, status);
    controller_->setStartObserver(&callback, 5, status);
    commitWith(
        [&](auto& s, auto&) {
            s.alternateStartMode = 0;
            s.scanMode = 2;
            s.scanCount = 10;
            s.secondScanCount = kPreStart;
            s.siFirstCount = kInterval;
            s.siReloadCount = kInterval;
        },
        status);
    controller_->arm(status);
    controller_->start(status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_TRUE(board_.aiTimer().running());
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(start.secondaries.load(), 1);
    EXPECT_EQ(start.primaries.load(), 0);
    EXPECT_EQ(callback.counts, std::vector<std::uint64_t>{0});
    EXPECT_EQ(callback.arguments, std::vector<std::int32_t>{5});

    // The pre-start count runs out, then the pre-wait count rolls over once.
    qxbench::advanceClock((kPreStart + 4) * period);
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(record(tInputTimer::kPreWaitRolloverSource)->primaryCount.load(), 0u);
    board_.aiTimer().setPreWaitCount(0xFFFFFFFF);
    qxbench::advanceClock(3 * period);
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(record(tInputTimer::kPreWaitRolloverSource)->primaryCount.load(), 1u);
    EXPECT_EQ(record(tInputTimer::kPreWaitRolloverSource)->secondaryCount.load(), 1u);

    // The second start comes while the wait sleeps on the clock.
    std::atomic<bool> waiting{false};
    tClockHook secondStart([&] { return waiting.load(); }, [&] { board_.aiTimer().triggerStart2(); });
    std::uint64_t index = 0;
    waiting = true;
    EXPECT_EQ(controller_->waitForStart(5, &index, status), 1u);
    waiting = false;
    EXPECT_TRUE(secondStart.done());
    EXPECT_EQ(record(tInputTimer::kStart2Source)->secondaryCount.load(), 1u);
    EXPECT_EQ(index, ((1ull << 32) | board_.aiTimer().preWaitCount()) + kPreStart);
    EXPECT_EQ(status.getCode(), 0);
    controller_->stop(status);
    controller_->disarm(status);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

// ---- end to end

// A finite one-shot scan on the engine: the terminal count reaches the resolver through the board's
// interrupts, and the sample count follows the run to S.
TEST_F(tInputTimingControllerTest, AFiniteScanEndsAtItsTerminalCountWithTheSampleCountAtS) {
    constexpr std::uint32_t S = 20;
    constexpr std::uint32_t kInterval = 100;  // ticks
    build(realTranslator_.get());
    tCountingHandler handler;
    tStatus2 status;
    controller_->setSC_TCHandler(&handler, status);
    commitWith(
        [](auto& s, auto&) {
            s.alternateStartMode = 0;
            s.scanMode = 2;
            s.scanCount = S;
            s.siFirstCount = kInterval;
            s.siReloadCount = kInterval;
        },
        status);
    controller_->arm(status);
    controller_->start(status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_TRUE(board_.aiTimer().running());
    const std::uint64_t period = kInterval * tInputTimer::kDefaultTickNanoseconds;
    qxbench::advanceClock(5 * period + period / 2);
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(controller_->getSampleCount(status), 5u);
    EXPECT_EQ(controller_->hasSC_TCFired(), 0u);
    qxbench::advanceClock((S - 5) * period);
    qxbench::deliverPendingInterrupts();
    EXPECT_FALSE(board_.aiTimer().running());
    EXPECT_EQ(controller_->hasSC_TCFired(), 1u);
    EXPECT_EQ(handler.secondaries, 1);
    EXPECT_EQ(controller_->getSampleCount(status), S);
    EXPECT_EQ(status.getCode(), 0);
    controller_->stop(status);
    controller_->disarm(status);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

// ---- teardown

class tStopHandler : public nQXVEXOP100::iInputStopHandler {
public:
    std::uint32_t handlePrimary() override { return 2; }
    void handleSecondary() override {}
};

class tScanOverrunHandler : public nQXVEXOP100::iInputScanOverrunHandler {
public:
    std::uint32_t handlePrimary() override { return 2; }
    void handleSecondary() override {}
};

// Committed and armed with a resolver in every source it serves, the controller goes (or uncommits)
// and leaves none behind: raised on the board afterwards, no source reaches a handler (the dispatcher
// counts each call it makes). Also when the handlers were cleared first, as the notifier's teardown
// does before the owner deletes the controller.
TEST_F(tInputTimingControllerTest, GoingOrUncommittingItTakesOutEveryResolverCommitInstalled) {
    struct tCase {
        const char* name;
        bool clearHandlersFirst;
        bool destroy;  // else uncommit
    };
    const tCase cases[] = {
        {"destroyed with its handlers", false, true},
        {"destroyed after its handlers were cleared", true, true},
        {"uncommitted after its handlers were cleared", true, false},
    };
    // The in-timer sources and the two the translator reaches.
    const std::uint32_t sources[] = {7, 9, 11, 12, 14, 8, 13};
    auto& ai = wired_.ai();
    const auto held = [&](std::uint32_t s) {
        return s == 8 || s == 13 ? ai.getInterruptData(s)->loadPrimary() != nullptr : installed(s);
    };
    const auto calls = [&](std::uint32_t s) {
        return s == 8 || s == 13 ? ai.getInterruptData(s)->primaryCount.load() : record(s)->primaryCount.load();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build(realTranslator_.get());
        tStartHandler start;
        tStopHandler stop;
        tOverrunHandler overrun;
        tScanOverrunHandler scanOverrun;
        tStatus2 status;
        controller_->setStartHandler(&start, status);
        controller_->setStopHandler(&stop, status);
        controller_->setOverrunHandler(&overrun, status);
        controller_->setScanOverrunHandler(&scanOverrun, status);
        commitWith(
            [](auto& s, auto&) {
                s.alternateStartMode = 0;
                s.scanMode = 2;
                s.scanCount = 10;
                s.secondScanCount = 10;
                s.startKind = 1;
            },
            status);
        controller_->arm(status);
        ASSERT_EQ(status.getCode(), 0);
        for (std::uint32_t s : sources) ASSERT_TRUE(held(s)) << "source " << s << " after commit";
        if (c.clearHandlersFirst) {
            controller_->clearStartHandler(status);
            controller_->clearStopHandler(status);
            controller_->clearOverrunHandler(status);
            controller_->clearScanOverrunHandler(status);
        }
        if (c.destroy) controller_.reset();
        else controller_->uncommit(status);
        EXPECT_EQ(status.getCode(), 0);
        for (std::uint32_t s : sources) {
            // A resolver left behind would be called in freed memory: checked before the source is raised.
            ASSERT_FALSE(held(s)) << "source " << s;
            const std::uint32_t before = calls(s);
            board_.interrupts().raise(tKDX3Group::kAI, s);
            qxbench::deliverPendingInterrupts();
            EXPECT_FALSE(board_.interrupts().pending(tKDX3Group::kAI, s)) << "source " << s << " acknowledged";
            EXPECT_EQ(calls(s), before) << "source " << s;
        }
        if (controller_ != nullptr) {
            controller_->disarm(status);
            EXPECT_EQ(status.getCode(), 0);
        }
    }
}

// Built without its FIFO the controller refuses every operation that needs its collaborators, not only
// commit: -50004 at its line, and the translator is not asked.
TEST_F(tInputTimingControllerTest, WithoutItsCollaboratorsEveryOperationIsRefused) {
    tStatus2 missing;
    tController broken(brdServices_, timerHelper_.get(), &translator_, &wired_.ai(), nullptr, &pll_, missing);
    expectReportFrom(missing, -50004, kFile);
    translator_.calls.clear();
    std::uint64_t index = 0;
    const std::function<void(tStatus2&)> operations[] = {
        [&](tStatus2& s) { broken.commit(s); },
        [&](tStatus2& s) { broken.arm(s); },
        [&](tStatus2& s) { broken.start(s); },
        [&](tStatus2& s) { broken.stop(s); },
        [&](tStatus2& s) { broken.disarm(s); },
        [&](tStatus2& s) { broken.uncommit(s); },
        [&](tStatus2& s) { broken.setSampleInterval(10, s); },
        [&](tStatus2& s) { broken.checkHardwareErrors(s); },
        [&](tStatus2& s) { EXPECT_EQ(broken.waitForStart(5, &index, s), 0u); },
        [&](tStatus2& s) { EXPECT_EQ(broken.getSampleCount(s), 0u); },
        [&](tStatus2& s) { broken.setTimerBit10(1, s); },
        [&](tStatus2& s) { broken.setStatusPushingEnables(1, 1, 1, 1, s); },
        [&](tStatus2& s) { EXPECT_EQ(broken.checkOverrun(s), 0); },
        [&](tStatus2& s) { EXPECT_EQ(broken.checkScanOverrun(s), 0); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        SCOPED_TRACE(i);
        tStatus2 status;
        operations[i](status);
        expectReport(status, -50004, kFile, 118);
    }
    EXPECT_TRUE(translator_.calls.empty());
}

// An operation handed an error status leaves what it sets as it was: the commit, arm or wait after
// it (on a clean status) behaves as if it had not been called, and the error stays.
TEST_F(tInputTimingControllerTest, WhatAnOperationSetsStaysAsItWasOnAnErrorStatus) {
    tCountingHandler scTC;
    tStartHandler start;
    tCallback callback;
    tOverrunHandler overrun;
    tCountingFace<nQXVEXOP100::iInputScanOverrunHandler> scanOverrun;
    tCountingFace<nQXVEXOP100::iInputStopHandler> stop;
    tFakeNotifier notifier;
    const auto commitClean = [&] {
        tStatus2 status;
        commitWith([](auto&, auto&) {}, status);
        ASSERT_EQ(status.getCode(), 0);
    };
    // Whether the terminal-count resolver, run once, reaches the handler.
    const auto scTCReached = [&] {
        const int before = scTC.primaries;
        record(9)->loadPrimary()->handleInterrupt();
        return scTC.primaries != before;
    };
    struct tCase {
        const char* name;
        std::function<void(tStatus2&)> before;  // on a clean status
        std::function<void(tStatus2&)> call;    // on the error status
        std::function<void()> check;
    };
    const auto none = [](tStatus2&) {};
    const tCase cases[] = {
        {"setSC_TCHandler", none, [&](tStatus2& s) { controller_->setSC_TCHandler(&scTC, s); },
         [&] {
             commitClean();
             EXPECT_FALSE(scTCReached());
         }},
        {"clearSC_TCHandler", [&](tStatus2& s) { controller_->setSC_TCHandler(&scTC, s); },
         [&](tStatus2& s) { controller_->clearSC_TCHandler(s); },
         [&] {
             commitClean();
             EXPECT_TRUE(scTCReached());
         }},
        {"setStartHandler", none, [&](tStatus2& s) { controller_->setStartHandler(&start, s); },
         [&] {
             commitClean();
             EXPECT_FALSE(installed(12));
         }},
        {"clearStartHandler", [&](tStatus2& s) { controller_->setStartHandler(&start, s); },
         [&](tStatus2& s) { controller_->clearStartHandler(s); },
         [&] {
             commitClean();
             EXPECT_TRUE(installed(12));
         }},
        {"setStartObserver", none, [&](tStatus2& s) { controller_->setStartObserver(&callback, 3, s); },
         [&] {
             commitClean();
             EXPECT_FALSE(installed(12));
         }},
        {"setStopHandler", none, [&](tStatus2& s) { controller_->setStopHandler(&stop, s); },
         [&] {
             commitClean();
             EXPECT_EQ(translator_.source13.secondary, nullptr);
         }},
        {"clearStopHandler", [&](tStatus2& s) { controller_->setStopHandler(&stop, s); },
         [&](tStatus2& s) { controller_->clearStopHandler(s); },
         [&] {
             commitClean();
             EXPECT_NE(translator_.source13.secondary, nullptr);
         }},
        {"setStopObserver", none, [&](tStatus2& s) { controller_->setStopObserver(&callback, s); },
         [&] {
             commitClean();
             EXPECT_EQ(translator_.source13.secondary, nullptr);
         }},
        {"setOverrunHandler", none, [&](tStatus2& s) { controller_->setOverrunHandler(&overrun, s); },
         [&] {
             commitClean();
             EXPECT_FALSE(installed(14));
         }},
        {"clearOverrunHandler", [&](tStatus2& s) { controller_->setOverrunHandler(&overrun, s); },
         [&](tStatus2& s) { controller_->clearOverrunHandler(s); },
         [&] {
             commitClean();
             EXPECT_TRUE(installed(14));
         }},
        {"setScanOverrunHandler", none, [&](tStatus2& s) { controller_->setScanOverrunHandler(&scanOverrun, s); },
         [&] {
             commitClean();
             EXPECT_EQ(translator_.source8.secondary, nullptr);
         }},
        {"clearScanOverrunHandler", [&](tStatus2& s) { controller_->setScanOverrunHandler(&scanOverrun, s); },
         [&](tStatus2& s) { controller_->clearScanOverrunHandler(s); },
         [&] {
             commitClean();
             EXPECT_NE(translator_.source8.secondary, nullptr);
         }},
        {"setSettings", none,
         [&](tStatus2& s) {
             tInputTimingControllerConfig settings;
             settings.scanCount = 77;
             controller_->setSettings(settings, s);
         },
         [&] { EXPECT_EQ(controller_->getSettings().scanCount, tInputTimingControllerConfig{}.scanCount); }},
        {"setReportWaitTimeout", none, [&](tStatus2& s) { controller_->setReportWaitTimeout(1, s); },
         [&] {
             commitClean();
             tStatus2 status;
             EXPECT_EQ(controller_->waitForStart(0, nullptr, status), 0u);
             EXPECT_EQ(status.getCode(), 0);
         }},
        {"abortWait", [&](tStatus2&) { commitClean(); }, [&](tStatus2& s) { controller_->abortWait(s); },
         [&] {
             tStatus2 status;
             EXPECT_EQ(controller_->waitForStart(0, nullptr, status), 0u);
             EXPECT_EQ(status.getCode(), 0);
         }},
        {"setHardwareEventNotifier", none, [&](tStatus2& s) { controller_->setHardwareEventNotifier(&notifier, s); },
         [&] { EXPECT_EQ(controller_->getHardwareEventNotifier(), nullptr); }},
        {"uncommitClearingSC_TCHandler",
         [&](tStatus2& s) {
             controller_->setSC_TCHandler(&scTC, s);
             commitClean();
         },
         [&](tStatus2& s) { static_cast<tOpenController&>(*controller_).uncommitClearingSC_TCHandler(s); },
         [&] {
             ASSERT_TRUE(installed(9));
             EXPECT_TRUE(scTCReached());
             EXPECT_TRUE(fifo_.calls.empty());
         }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        tStatus2 clean;
        c.before(clean);
        ASSERT_EQ(clean.getCode(), 0);
        fifo_.calls.clear();
        tStatus2 failed;
        makeFailed(failed);
        c.call(failed);
        EXPECT_EQ(failed.getCode(), kIncomingError);
        c.check();
        tStatus2 undo;
        controller_->uncommit(undo);
        controller_.reset();
    }
}

// Arm zeroes the terminal count's counts only once the FIFO armed: an arm whose FIFO fails leaves them.
TEST_F(tInputTimingControllerTest, AnArmWhoseFIFOFailsLeavesTheTerminalCountAsItWas) {
    build();
    tStatus2 status;
    commitWith([](auto&, auto&) {}, status);
    ASSERT_EQ(status.getCode(), 0);
    record(9)->primaryCount.store(5);
    fifo_.failOn("arm", -50150);
    controller_->arm(status);
    EXPECT_EQ(status.getCode(), -50150);
    EXPECT_EQ(record(9)->primaryCount.load(), 5u);
    fifo_.failOn("", 0);
    controller_->uncommit(status);
}

// A register read that fails gives no start index and no sample count: 0, with the read's error.
TEST_F(tInputTimingControllerTest, AFailedCounterReadGivesNoStartIndexAndNoSampleCount) {
    build();
    tStatus2 status;
    commitWith(
        [](auto& s, auto&) {
            s.alternateStartMode = 0;
            s.scanMode = 2;
            s.scanCount = 10;
            s.secondScanCount = 100;
        },
        status);
    controller_->arm(status);
    ASSERT_EQ(status.getCode(), 0);
    record(11)->primaryCount.store(1);
    record(9)->primaryCount.store(1);
    for (const std::uint64_t offset : {kPreWait, kSCSave}) {
        SCOPED_TRACE(offset);
        accessor_->failOffset = static_cast<std::uint32_t>(timer_->baseOffset + offset);
        tStatus2 failing;
        std::uint64_t index = 12345;
        if (offset == kPreWait) {
            EXPECT_EQ(controller_->waitForStart(5, &index, failing), 0u);
            EXPECT_EQ(index, 12345u);
        } else {
            EXPECT_EQ(controller_->getSampleCount(failing), 0u);
        }
        EXPECT_EQ(failing.getCode(), -50150);
    }
    accessor_->failOffset = 0xFFFFFFFF;
    controller_->disarm(status);
    controller_->uncommit(status);
}

// A commit that fails on its way stores nothing of the in-timer record past the failing step: each
// case fails one step (a translator call, or a settings or routing value the enum translation
// refuses) with the next step's value changed, and that field keeps what the commit before left.
TEST_F(tInputTimingControllerTest, ACommitThatFailsOnTheWayStoresNothingPastTheFailingStep) {
    using tConfig = nQXKDX3100::tKDX3InTimerConfig;
    using tChange = std::function<void(tInputTimingControllerConfig&, tKDX3InputTimingConfig&)>;
    struct tCase {
        const char* name;
        const char* failingCall;  // of the translator, "reset" for the bracket's opening strobe, or ""
        tChange change;
        std::function<std::uint32_t(const tConfig&)> field;
    };
    const tCase cases[] = {
        {"configuration start", "reset", [](auto& s, auto&) { s.si2Use = 0; },
         [](const tConfig& c) { return c.si2Enable; }},
        {"trigger select 3", "select3", [](auto&, auto&) {}, [](const tConfig& c) { return c.scMode; }},
        {"select 2 group 2", "select2group2", [](auto& s, auto&) { s.mode2Bit24 = 1; },
         [](const tConfig& c) { return c.ownerWord3; }},
        {"trigger select 2", "select2", [](auto& s, auto&) { s.secondScanCount = 100; },
         [](const tConfig& c) { return c.scCountB; }},
        {"trigger select 1", "select1",
         [](auto& s, auto&) {
             s.secondScanCount = 100;
             s.scanCount = 77;
         },
         [](const tConfig& c) { return c.scCountA; }},
        {"start kind", "",
         [](auto& s, auto& r) {
             s.startKind = 5;
             r.route7 = 3;
         },
         [](const tConfig& c) { return c.mode1Select; }},
        {"route 7", "",
         [](auto&, auto& r) {
             r.route7 = 99;
             r.route8 = 1;
         },
         [](const tConfig& c) { return c.mode1Bit20; }},
        {"trigger select 0", "select0", [](auto& s, auto&) { s.dividerMode = 1; },
         [](const tConfig& c) { return c.divEnable; }},
        {"divider mode", "",
         [](auto& s, auto&) {
             s.dividerMode = 5;
             s.spareModeFlag = 1;
         },
         [](const tConfig& c) { return c.ownerWord4; }},
        {"spare mode flag", "",
         [](auto& s, auto& r) {
             s.spareModeFlag = 5;
             r.route14 = 1;
         },
         [](const tConfig& c) { return c.mode2Bit7; }},
        {"route 14", "",
         [](auto& s, auto& r) {
             r.route14 = 5;
             s.siFirstCount = 1234;
         },
         [](const tConfig& c) { return c.siCountA; }},
    };
    // A finite one-shot run with every other value at its default.
    const auto finite = [](tInputTimingControllerConfig& s) {
        s.alternateStartMode = 0;
        s.scanMode = 2;
        s.scanCount = 10;
        s.mode2Option = 1;
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tFailingInputTranslator translator;
        build(&translator);
        tStatus2 status;
        commitWith([&](auto& s, auto&) { finite(s); }, status);
        controller_->uncommit(status);
        ASSERT_EQ(status.getCode(), 0);
        const tConfig before = controller_->getInTimerConfig();

        tInputTimingControllerConfig settings;
        finite(settings);
        c.change(settings, *controller_->getRoutingConfig());
        tStatus2 validated;
        controller_->setSettings(settings, validated);  // a refused value stays in the settings
        const bool resetFails = std::string(c.failingCall) == "reset";
        translator.failing = resetFails ? "" : c.failingCall;
        accessor_->failWriteOffset =
            resetFails ? static_cast<std::uint32_t>(timer_->baseOffset + kReset) : 0xFFFFFFFF;
        tStatus2 failing;
        controller_->commit(failing);
        accessor_->failWriteOffset = 0xFFFFFFFF;
        EXPECT_TRUE(failing.isFatal());
        EXPECT_EQ(c.field(controller_->getInTimerConfig()), c.field(before));
        controller_.reset();
    }
}

// Over a dispatcher whose sources have no registers behind them every enable fails: an arm that could
// not enable the terminal count does not count it as armed, so the next arm zeroes its counts again.
TEST_F(tInputTimingControllerTest, AnArmThatCouldNotEnableTheTerminalCountStartsItAfreshNextTime) {
    tStatus2 status;
    nQXKDX3100::tKDX3InTimerInterruptDispatcher mapless(nullptr, status, false);
    tController controller(brdServices_, timerHelper_.get(), &translator_, &mapless, &fifo_, &pll_, status);
    tInputTimingControllerConfig settings;
    controller.setSettings(settings, status);
    controller.commit(status);
    ASSERT_EQ(status.getCode(), 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        mapless.getInterruptData(9)->primaryCount.store(5);
        tStatus2 arming;
        controller.arm(arming);
        EXPECT_EQ(arming.getCode(), -50150);
        EXPECT_EQ(mapless.getInterruptData(9)->primaryCount.load(), 0u);
    }
    tStatus2 undo;
    controller.uncommit(undo);
}

// The PLL, noting each activate and deactivate it is asked for, and whether the status held an error.
class tRecordingPLL : public nQXKDX3R100::tPLLPrimitive {
public:
    void activate(nQXKDX3R100::iPLLObserver* observer, tStatus2& status) override {
        calls.push_back(status.isFatal() ? "activate under an error" : "activate");
        tPLLPrimitive::activate(observer, status);
    }
    void deactivate(nQXKDX3R100::iPLLObserver* observer, tStatus2& status) override {
        calls.push_back(status.isFatal() ? "deactivate under an error" : "deactivate");
        tPLLPrimitive::deactivate(observer, status);
    }
    std::vector<std::string> calls;
};

// An arm of a run that starts on a trigger route (the engine is loaded and armed only at the start)
// whose last source enable, the scan overrun's, fails goes no further: the clock observer is not
// activated, and the arm's undo deactivates it.
TEST_F(tInputTimingControllerTest, AnArmWhoseScanOverrunEnableFailsLeavesThePLLInactive) {
    tFailingInputTranslator translator;
    tRecordingPLL pll;
    tFakeNotifier notifier;
    tCountingFace<nQXVEXOP100::iInputScanOverrunHandler> scanOverrun;
    tStatus2 status;
    tController controller(brdServices_, timerHelper_.get(), &translator, &wired_.ai(), &fifo_, &pll, status);
    controller.setHardwareEventNotifier(&notifier, status);
    controller.setScanOverrunHandler(&scanOverrun, status);
    tInputTimingControllerConfig settings;
    settings.clockObserver = 1;
    settings.alternateStartMode = 0;
    controller.getRoutingConfig()->route3 = 4;
    controller.setSettings(settings, status);
    controller.commit(status);
    ASSERT_EQ(status.getCode(), 0);
    translator.failing = "enable8";
    tStatus2 arming;
    controller.arm(arming);
    EXPECT_EQ(arming.getCode(), -50150);
    EXPECT_EQ(pll.calls, std::vector<std::string>{"deactivate"});
    tStatus2 undo;
    controller.uncommit(undo);
    EXPECT_EQ(undo.getCode(), 0);
}

// Handlers cleared while the controller stays committed and armed (as the notifier's teardown does):
// an overrun and a scan overrun the chip raises then are still taken and acknowledged, and reach no
// handler.
TEST_F(tInputTimingControllerTest, OverrunsAfterTheirHandlersWereClearedReachNoHandler) {
    build(realTranslator_.get());
    tCountingFace<nQXVEXOP100::iInputOverrunHandler> overrun;
    tCountingFace<nQXVEXOP100::iInputScanOverrunHandler> scanOverrun;
    tStatus2 status;
    controller_->setOverrunHandler(&overrun, status);
    controller_->setScanOverrunHandler(&scanOverrun, status);
    commitWith([](auto& s, auto&) { s.alternateStartMode = 0; }, status);
    controller_->arm(status);
    controller_->clearOverrunHandler(status);
    controller_->clearScanOverrunHandler(status);
    ASSERT_EQ(status.getCode(), 0);
    board_.aiTimer().raiseOverrun();
    board_.aiTimer().raiseScanOverrun();
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 2u);
    EXPECT_FALSE(board_.interrupts().pending(tKDX3Group::kAI, tInputTimer::kOverrunSource));
    EXPECT_FALSE(board_.interrupts().pending(tKDX3Group::kAI, tInputTimer::kScanOverrunSource));
    EXPECT_EQ(overrun.primaries.load() + overrun.secondaries.load(), 0);
    EXPECT_EQ(scanOverrun.primaries.load() + scanOverrun.secondaries.load(), 0);
    controller_->disarm(status);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

// Overrun handlers set and cleared again before the commit ask for nothing: the run neither enables
// the overrun nor the scan overrun source on the chip. Left set, each source is on from the arm to
// the disarm.
TEST_F(tInputTimingControllerTest, OverrunHandlersClearedBeforeTheCommitLeaveTheirSourcesOff) {
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "cleared" : "set");
        controller_.reset();
        build(realTranslator_.get());
        tCountingFace<nQXVEXOP100::iInputOverrunHandler> overrun;
        tCountingFace<nQXVEXOP100::iInputScanOverrunHandler> scanOverrun;
        tStatus2 status;
        controller_->setOverrunHandler(&overrun, status);
        controller_->setScanOverrunHandler(&scanOverrun, status);
        if (cleared) {
            controller_->clearOverrunHandler(status);
            controller_->clearScanOverrunHandler(status);
        }
        commitWith([](auto& s, auto&) { s.alternateStartMode = 0; }, status);
        controller_->arm(status);
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(enabled(tInputTimer::kOverrunSource), !cleared);
        EXPECT_EQ(enabled(tInputTimer::kScanOverrunSource), !cleared);
        controller_->disarm(status);
        EXPECT_FALSE(enabled(tInputTimer::kOverrunSource));
        EXPECT_FALSE(enabled(tInputTimer::kScanOverrunSource));
        controller_->uncommit(status);
        EXPECT_EQ(status.getCode(), 0);
    }
}

// A board whose PLL the factory did not make builds its timing controller without one: the notifier's
// adapter is made and replaced, and a run that observes the clock commits, arms and disarms, all
// without reaching a PLL.
TEST_F(tInputTimingControllerTest, WithoutAPLLTheNotifierAndAClockObservingRunNeedNone) {
    tFakeNotifier first, second;
    tStatus2 status;
    const std::int64_t live = qxbench::liveAllocations();
    {
        tController controller(brdServices_, timerHelper_.get(), &translator_, &wired_.ai(), &fifo_, nullptr, status);
        controller.setHardwareEventNotifier(&first, status);
        controller.setHardwareEventNotifier(&second, status);
        EXPECT_EQ(controller.getHardwareEventNotifier(), &second);
        tInputTimingControllerConfig settings;
        settings.clockObserver = 1;
        controller.setSettings(settings, status);
        controller.commit(status);
        controller.arm(status);
        controller.disarm(status);
        controller.uncommit(status);
        EXPECT_EQ(status.getCode(), 0);
    }
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

// Commit sets bit 0 of the board services' legacy-compatibility register (8 bits at 0x16), and only
// that; a controller built without the board services commits without it.
TEST_F(tInputTimingControllerTest, CommitSetsTheLegacyCompatibilityBitOfTheBoardServices) {
    for (const bool withBoardServices : {true, false}) {
        SCOPED_TRACE(withBoardServices);
        tStatus2 status;
        controller_ =
            std::make_unique<tOpenController>(withBoardServices ? brdServices_ : nullptr, timerHelper_.get(),
                                              &translator_, &wired_.ai(), &fifo_, &pll_, status);
        qxbench::startAccessLog();
        commitWith([](auto&, auto&) {}, status);
        const tAccessLog log =
            accessesIn(qxbench::stopAccessLog(), board_.kdx3(qxhw::tVirtualKDX3Board::kBrdServicesBlock), 0x7D);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(log, withBoardServices ? tAccessLog{wr(0x16, 1, 0x01)} : tAccessLog{});
        controller_->uncommit(status);
        controller_.reset();
    }
}

// A disarm that stops at a failing step leaves the terminal count enabled and counted as armed: the
// arm after it keeps the source as it runs, its counts and its fired mark. Once a disarm went
// through, the next arm starts them afresh.
TEST_F(tInputTimingControllerTest, AnArmAfterADisarmThatStoppedEarlyKeepsTheRunningTerminalCount) {
    tFailingInputTranslator translator;
    build(&translator);
    tStatus2 status;
    commitWith([](auto&, auto&) {}, status);
    controller_->arm(status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_TRUE(enabled(9));
    record(9)->loadPrimary()->handleInterrupt();
    record(9)->primaryCount.store(5);
    record(9)->secondaryCount.store(5);

    translator.failing = "ack8";
    tStatus2 failing;
    controller_->disarm(failing);
    EXPECT_EQ(failing.getCode(), -50150);
    EXPECT_TRUE(enabled(9));
    translator.failing.clear();
    controller_->arm(status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_TRUE(enabled(9));
    EXPECT_EQ(record(9)->primaryCount.load(), 5u);
    EXPECT_EQ(record(9)->secondaryCount.load(), 5u);
    EXPECT_EQ(controller_->hasSC_TCFired(), 1u);

    controller_->disarm(status);
    EXPECT_FALSE(enabled(9));
    controller_->arm(status);
    EXPECT_TRUE(enabled(9));
    EXPECT_EQ(record(9)->primaryCount.load(), 0u);
    EXPECT_EQ(record(9)->secondaryCount.load(), 0u);
    EXPECT_EQ(controller_->hasSC_TCFired(), 0u);
    controller_->disarm(status);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
    controller_.reset();
}

// The controller's command codes are the four-character codes the input timing supervisor serves
// them by, the first letter in the most significant byte.
TEST(tInputTimingControllerCommandCodes, AreTheFourCharacterCodesOfTheirCommands) {
    using nQXLOWT100::fourCharacterCode;
    struct tCase {
        std::uint32_t code;
        std::uint32_t expected;
    };
    const tCase cases[] = {{tController::kCommandGetSampleCount, fourCharacterCode("hhom")},
                           {tController::kCommandWaitForStart, fourCharacterCode("hhon")},
                           {tController::kCommandClearFIFO, fourCharacterCode("hhoz")},
                           {tController::kCommandSampleInterval, fourCharacterCode("inpu")},
                           {tController::kCommandRestartFIFO, fourCharacterCode("inpx")}};
    for (const tCase& c : cases) EXPECT_EQ(c.code, c.expected);
}

// Each allocation of the construction and of the notifier's hand-over failed in turn: the main event
// is reported at line 112, the Start2 resolver's event at 114 and the PLL adapter at 158, and the
// controller leaves nothing live and no observer on the PLL.
TEST_F(tInputTimingControllerTest, EachFailedAllocationOfTheBuildIsReportedAtItsOwnLine) {
    tFakeNotifier notifier;
    std::vector<tReport> reports;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        const std::int64_t live = qxbench::liveAllocations();
        {
            tStatus2 status;
            tController controller(brdServices_, timerHelper_.get(), &translator_, &wired_.ai(), &fifo_, &pll_,
                                   status);
            controller.setHardwareEventNotifier(&notifier, status);
            if (!walk.struck()) {
                EXPECT_EQ(reportOf(status), kClean);
                break;
            }
            EXPECT_TRUE(status.isFatal());
            if (reportOf(status).file == kFile) reports.push_back(reportOf(status));
            status.clear();  // its report's description
        }
        EXPECT_EQ(pll_.observerCount(), 0u);
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    const tReport expected[] = {{-50352, kFile, 112}, {-50352, kFile, 114}, {-50352, kFile, 158}};
    EXPECT_EQ(reports.size(), std::size(expected));
    for (const tReport& e : expected) EXPECT_NE(std::find(reports.begin(), reports.end(), e), reports.end()) << e;
}

// The family controllers' uncommit clears the terminal-count handler on a status of its own, then
// runs this uncommit on another: a clean clearing leaves the uncommit's own error to the caller, and
// the handler is gone all the same.
TEST_F(tInputTimingControllerTest, UncommitClearingTheTerminalCountHandlerHandsOnTheUncommitsError) {
    build();
    tCountingHandler scTC;
    tStatus2 status;
    controller_->setSC_TCHandler(&scTC, status);
    commitWith([](auto&, auto&) {}, status);
    ASSERT_EQ(status.getCode(), 0);
    fifo_.calls.clear();
    fifo_.failOn("uncommit", -50003);
    static_cast<tOpenController&>(*controller_).uncommitClearingSC_TCHandler(status);
    expectReport(status, -50003, "support/fakeInputFIFO", 1);
    EXPECT_EQ(fifo_.calls, (std::vector<std::string>{"uncommit"}));
    EXPECT_FALSE(installed(9));

    fifo_.failOn("", 0);
    tStatus2 again;
    commitWith([](auto&, auto&) {}, again);
    ASSERT_EQ(again.getCode(), 0);
    record(9)->loadPrimary()->handleInterrupt();
    EXPECT_EQ(scTC.primaries, 0) << "the handler was cleared";
    controller_->uncommit(again);
}

// Bit 24 of Mode_2 goes out, and the block is flushed, before the trigger selects 0 and 1 are
// programmed: a commit whose select 0 or select 1 step fails has already written the bit and flushed.
TEST_F(tInputTimingControllerTest, Mode2Bit24IsFlushedToTheEngineBeforeTriggerSelectsZeroAndOne) {
    struct tCase {
        const char* failingCall;
        std::function<void(tInputTimingControllerConfig&)> change;
    };
    const tCase cases[] = {
        {"select0", [](tInputTimingControllerConfig&) {}},
        {"select1",
         [](tInputTimingControllerConfig& s) {
             s.alternateStartMode = 0;
             s.scanMode = 2;
             s.scanCount = 1000;
             s.secondScanCount = 100;
         }},
    };
    constexpr std::uint64_t kBlockMode2 = 0x40 + kMode2;
    constexpr std::uint64_t kBlockFlush = 0x04;
    tFailingInputTranslator translator;  // outlives every controller built over it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failingCall);
        translator.failing = c.failingCall;
        build(&translator);
        tStatus2 status;
        qxbench::startAccessLog();
        commitWith(
            [&](auto& s, auto&) {
                c.change(s);
                s.mode2Bit24 = 1;
            },
            status);
        const tAccessLog log =
            accessesIn(qxbench::stopAccessLog(), board_.kdx3(qxhw::tVirtualKDX3Board::kAIBlock), 0x90);
        EXPECT_EQ(status.getCode(), -50150);
        const auto mode2 = std::find_if(log.begin(), log.end(), [&](const tRegisterAccess& a) {
            return a.kind == qxbench::tAccess::kWrite && a.offset == kBlockMode2;
        });
        ASSERT_NE(mode2, log.end()) << "Mode_2 written";
        EXPECT_EQ((mode2->value >> 24) & 1, 1u);
        ASSERT_NE(mode2 + 1, log.end());
        EXPECT_EQ(mode2[1].kind, qxbench::tAccess::kRead) << mode2[1];
        EXPECT_EQ(mode2[1].offset, kBlockFlush) << "the block's flush register";
    }
    controller_.reset();
}

// A stop word and the status-pushing enables go out at once: the block's flush read follows each.
TEST_F(tInputTimingControllerTest, AStopAndTheStatusPushingEnablesAreFlushedToTheBlock) {
    build();
    tStatus2 status;
    commitWith([](auto& s, auto&) { s.scanMode = 1; }, status);
    controller_->arm(status);
    controller_->start(status);
    ASSERT_EQ(status.getCode(), 0);
    struct tCase {
        const char* name;
        std::function<void()> step;
        tRegisterAccess lastWrite;
    };
    const tCase cases[] = {
        {"stop", [&] { controller_->stop(status); }, wr(0x40 + tInputTimer::kCommand, 4, 0x2000)},
        {"status-pushing enables", [&] { controller_->setStatusPushingEnables(1, 2, 3, 0, status); },
         wr(0x40 + 0x34, 4, (1u << 6) | (2u << 16) | (3u << 12))},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        qxbench::startAccessLog();
        c.step();
        const tAccessLog log =
            accessesIn(qxbench::stopAccessLog(), board_.kdx3(qxhw::tVirtualKDX3Board::kAIBlock), 0x90);
        EXPECT_EQ(status.getCode(), 0);
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], c.lastWrite);
        EXPECT_EQ(log.back().kind, qxbench::tAccess::kRead);
        EXPECT_EQ(log.back().offset, 0x04u) << "the block's flush register";
    }
    controller_->disarm(status);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

// Disarm acknowledges the end-of-scan and scan-overrun sources at the translator even when it never
// enabled their handlers, so that nothing they latched during the run stays for the next one.
TEST_F(tInputTimingControllerTest, DisarmAcknowledgesTheTranslatorsSources) {
    build();
    tStatus2 status;
    commitWith(
        [](auto& s, auto&) {
            s.alternateStartMode = 0;
            s.scanMode = 2;
            s.scanCount = 10;
            s.secondScanCount = 10;
        },
        status);
    ASSERT_EQ(status.getCode(), 0);
    translator_.calls.clear();
    controller_->disarm(status);
    EXPECT_EQ(status.getCode(), 0);
    for (const char* call : {"ack8", "ack13"})
        EXPECT_EQ(std::count(translator_.calls.begin(), translator_.calls.end(), call), 1) << call;
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

// A commit whose route 9 the mode-2 translation refuses stops there: the trigger select after it is not
// asked with the error (a translator that records what it is asked under an error shows it).
TEST_F(tInputTimingControllerTest, ARefusedRoute9StopsTheCommitBeforeTheTriggerSelects) {
    class tRecordingUnderError : public tFailingInputTranslator {
    public:
        void programTriggerSelect3(std::int32_t source, std::int32_t polarity, tStatus2& status) override {
            if (status.isFatal()) underError.emplace_back("select3");
            tFailingInputTranslator::programTriggerSelect3(source, polarity, status);
        }
        std::vector<std::string> underError;
    } translator;
    build(&translator);
    tStatus2 status;
    commitWith([](auto&, auto& r) { r.route9 = 2; }, status);
    EXPECT_EQ(status.getCode(), -50150);
    EXPECT_TRUE(translator.underError.empty());
    EXPECT_EQ(std::count(translator.calls.begin(), translator.calls.end(), "select3(0,0)"), 0);
    controller_.reset();  // before the translator it holds goes
}

}  // namespace
}  // namespace qxtest
