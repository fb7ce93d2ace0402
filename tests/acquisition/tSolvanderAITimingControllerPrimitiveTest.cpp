// The Solvander analog-input timing controller on a bound virtual Solvander board: what commit writes
// into the FPGA's acquisition control and DUNQ0's output select for each kind of run, the wait for
// the FPGA's busy bit, the sample-interval loads and the settle time from arm to start, the terminal
// count of a finite run, uncommit, and the hardware error check that looks at the overrun only.
#include "support/fakeInputFIFO.h"
#include "support/fakeInputTranslator.h"
#include "support/tForwardingAccessor.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/ai/tSolvanderAITimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderBus.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualFpgaBoards.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tSolvanderAITimingControllerPrimitive;
using nQXVEXOR100::tInputTimingControllerConfig;
using nQXVEXOR100::tKDX3InputTimingConfig;
using qxhw::tSolvanderFpga;
using tController = tSolvanderAITimingControllerPrimitive;
using tData = tController::tData;

const char* const kFile = "source/qxkavp/kdx3/ai/tSolvanderAITimingControllerPrimitive";
constexpr std::uint32_t kControl = tSolvanderFpga::kAcquisitionControl;
constexpr std::uint32_t kLoadA = tSolvanderFpga::kAcquisition + 0x70;
constexpr std::uint32_t kLoadB = tSolvanderFpga::kAcquisition + 0x74;
constexpr std::uint64_t kDUNQ0 = 0xCF;  // trigger block, in the KDX3 window
constexpr std::int32_t kFinite = 2;
constexpr std::int32_t kContinuous = 1;

// Acquisition control words.
constexpr std::uint32_t kTakeMode = 1u << 8;
constexpr std::uint32_t kTakeControl = 1u << 24;
constexpr std::uint32_t kTriggeredStart = 1u << 25;
constexpr std::uint32_t kSampleClock = 1u << 5;
constexpr std::uint32_t kToggle = 1u << 4;
constexpr std::uint32_t mode(std::uint32_t m) { return m << 9; }

class tOtherHandler : public nQXVEXOP100::iInputSC_TCHandler {
public:
    std::uint32_t handlePrimary() override { return 1; }
    void handleSecondary() override { ++secondaries; }
    int secondaries = 0;
};

class tSolvanderAITimingControllerTest : public tWiredKDX3BusTestOn<tLeakCheckedTest, qxhw::tVirtualSolvanderBoard> {
protected:
    tSolvanderAITimingControllerTest() : tWiredKDX3BusTestOn(tBoardFamily::kSolvander) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        bus_ = familyBus<nQXVEXOP100::tDrevokSolvanderBus>();
        ASSERT_NE(bus_->fpgaMap, nullptr);
    }
    void TearDown() override {
        controller_.reset();
        tWiredKDX3BusTestOn::TearDown();
    }

    void build() {
        tStatus2 status;
        controller_ = std::make_unique<tController>(bus_, &translator_, &wired_.ai(), &fifo_, &pll_, status);
        ASSERT_EQ(status.getCode(), 0);
        fifo_.calls.clear();
    }
    void commitWith(const std::function<void(tInputTimingControllerConfig&, tKDX3InputTimingConfig&)>& change,
                    tStatus2& status) {
        tInputTimingControllerConfig settings;
        settings.alternateStartMode = 0;
        change(settings, *controller_->getRoutingConfig());
        controller_->setSettings(settings, status);
        controller_->commit(status);
    }
    tData* record(std::uint32_t source) {
        return wired_.ai().tKDX3InTimerInterruptDispatcher::getInterruptData(source);
    }
    void terminalCount() {
        tData* const tc = record(9);
        ASSERT_NE(tc->loadPrimary(), nullptr);
        tc->loadPrimary()->handleInterrupt();
        tc->loadSecondary()->handleInterrupt();
    }
    nQXVEXORLP100::tSolvanderKmioRegMap& kmio() { return bus_->fpgaMap->SolvanderKmioRegMap; }
    std::vector<std::uint32_t> controlWrites() { return board_.fpga().writesAt(kControl); }

    nQXVEXOP100::tDrevokSolvanderBus* bus_ = nullptr;
    tFakeInputTranslator translator_;
    tFakeInputFIFO fifo_;
    nQXKDX3R100::tPLLPrimitive pll_;
    std::unique_ptr<tController> controller_;
};

TEST_F(tSolvanderAITimingControllerTest, StartRoutesGiveTheirDUNQ0CodesAndEveryOtherTheDefault) {
    const std::pair<std::int32_t, std::uint8_t> cases[] = {{10, 40}, {11, 16}, {12, 17}, {17, 22}, {18, 40},
                                                           {27, 23}, {5, 40},  {0, 40},  {-1, 40}};
    for (const auto& [route, code] : cases) EXPECT_EQ(tController::startLineCode(route), code) << route;
}

// One commit per row: the mode from settings fields 14 and 23, routing field 10 and in-timer record
// field 14; the triggered start (bit 25) and DUNQ0's code from field 15 and routing field 3; the
// sample-clock choice from field 17 against what the FPGA shows in its status bit 5.
TEST_F(tSolvanderAITimingControllerTest, CommitProgramsTheAcquisitionControlAndDUNQ0ForEachKindOfRun) {
    struct tCase {
        const char* name;
        std::uint32_t directStart, ownStart;  // settings fields 14, 23
        std::int32_t route10, route7;         // route 7 gives record field 14 (32: none)
        std::uint32_t sampleClock;            // settings field 17
        std::int32_t startKind, route3;       // settings field 15, routing field 3
        std::uint32_t shownClock;             // acquisition status bit 5 at commit
        std::uint32_t control;                // the word written
        std::vector<std::uint64_t> dunq0;     // DUNQ0's writes
    };
    const tCase cases[] = {
        {"idle", 0, 0, 0, 32, 0, 0, 0, 0, mode(0) | kTakeMode | kTakeControl, {40}},
        {"routed by field 10", 0, 0, 3, 32, 0, 0, 0, 0, mode(1) | kTakeMode | kTakeControl, {40}},
        {"routed by record field 14", 0, 0, 0, 0, 0, 0, 0, 0, mode(1) | kTakeMode | kTakeControl, {40}},
        {"own start", 0, 1, 3, 0, 0, 0, 0, 0, mode(3) | kTakeMode | kTakeControl, {40}},
        {"direct start whatever the routing", 1, 1, 3, 0, 0, 0, 0, 0, mode(2) | kTakeMode | kTakeControl, {40}},
        {"start on route 12",
         0,
         0,
         0,
         32,
         1,
         1,
         12,
         0,
         mode(0) | kTakeMode | kTakeControl | kTriggeredStart | kSampleClock | kToggle,
         {40, 17}},
        {"start on route 5 keeps the default",
         0,
         0,
         0,
         32,
         1,
         1,
         5,
         0,
         mode(0) | kTakeMode | kTakeControl | kTriggeredStart | kSampleClock | kToggle,
         {40}},
        {"start on route 27",
         0,
         0,
         0,
         32,
         0,
         1,
         27,
         0,
         mode(0) | kTakeMode | kTakeControl | kTriggeredStart,
         {40, 23}},
        {"start kind 2 takes no route",
         0,
         0,
         0,
         32,
         0,
         2,
         12,
         0,
         mode(0) | kTakeMode | kTakeControl | kTriggeredStart,
         {40}},
        {"sample clock already shown", 0, 0, 0, 32, 1, 0, 0, 1, mode(0) | kTakeMode | kTakeControl, {40}},
        {"sample clock shown, not wanted",
         0,
         0,
         0,
         32,
         0,
         0,
         0,
         1,
         mode(0) | kTakeMode | kTakeControl | kToggle,
         {40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        kmio().AcquisitionCtrl.shadow = 0;
        board_.fpga().setReadSide(kControl, c.shownClock != 0 ? kSampleClock : 0);
        const std::size_t before = controlWrites().size();
        tStatus2 status;
        qxbench::startAccessLog();
        commitWith(
            [&c](auto& s, auto& r) {
                s.alternateStartMode = c.directStart;
                s.solvanderStartMode = c.ownStart;
                s.clockObserver = c.sampleClock;
                s.startKind = c.startKind;
                r.route10 = c.route10;
                r.route7 = c.route7;
                r.route9 = 1;  // the direct start then leaves record field 14 at 0
                r.route3 = c.route3;
            },
            status);
        const tAccessLog dunq = accessesIn(qxbench::stopAccessLog(), board_.board().kdx3(kDUNQ0), 1);
        ASSERT_EQ(status.getCode(), 0);
        const std::vector<std::uint32_t> writes = controlWrites();
        ASSERT_EQ(writes.size(), before + 1) << "one write of the acquisition control";
        EXPECT_EQ(writes.back(), c.control);
        tAccessLog expected;
        for (std::uint64_t code : c.dunq0) expected.push_back(wr(0, 1, code));
        EXPECT_EQ(dunq, expected);
        tStatus2 undo;
        controller_->uncommit(undo);
        EXPECT_EQ(undo.getCode(), 0);
    }
}

// The FPGA's busy bit is polled, yielding, for up to a second of the hand clock; one that never
// clears fails the commit with -50152, which then undoes itself.
TEST_F(tSolvanderAITimingControllerTest, CommitWaitsForTheFpgaToTakeItsControl) {
    qxbench::setWasteStep(1'000'000);  // a millisecond per yield
    build();
    board_.fpga().setAcquisitionBusyReads(3);
    tStatus2 status;
    commitWith([](auto& s, auto&) { s.scanMode = kFinite; }, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(board_.fpga().acquisitionBusyReads(), 3u);
    controller_->uncommit(status);
    ASSERT_EQ(status.getCode(), 0);

    board_.fpga().setAcquisitionBusyReads(tSolvanderFpga::kForever);
    fifo_.calls.clear();
    const std::uint64_t start = qxbench::clockNanoseconds();
    tStatus2 stuck;
    commitWith([](auto& s, auto&) { s.scanMode = kFinite; }, stuck);
    expectReport(stuck, -50152, kFile, 162);
    EXPECT_GE(qxbench::clockNanoseconds() - start, 1'000'000'000u);
    EXPECT_LT(qxbench::clockNanoseconds() - start, 1'100'000'000u);
    EXPECT_EQ(fifo_.calls, (std::vector<std::string>{"commit", "uncommit"})) << "the commit undid itself";
    EXPECT_EQ(record(9)->loadPrimary(), nullptr);
    board_.fpga().setAcquisitionBusyReads(0);
}

// Arm runs the common arm (the FIFO armed), hands the FPGA the sample-interval loads and starts the
// settle time; a start right after arm sleeps it out, a start after it passed does not wait. Each
// clock read moves the hand clock by the waste step: a small one keeps the reads apart from the sleep.
TEST_F(tSolvanderAITimingControllerTest, ArmLoadsTheFpgaIntervalsAndStartWaitsOutTheSettleTime) {
    qxbench::setWasteStep(10);
    build();
    tStatus2 status;
    for (bool settled : {false, true}) {
        SCOPED_TRACE(settled);
        commitWith(
            [](auto& s, auto&) {
                s.siFirstCount = 0x1234;
                s.siReloadCount = 0x5678;
            },
            status);
        fifo_.calls.clear();
        controller_->arm(status);
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(fifo_.calls, std::vector<std::string>{"arm"}) << "the common arm ran";
        EXPECT_EQ(board_.fpga().stored(kLoadA), 0x1234u);
        EXPECT_EQ(board_.fpga().stored(kLoadB), 0x5678u);
        if (settled) qxbench::advanceClock(2'000);
        const std::uint64_t before = qxbench::clockNanoseconds();
        controller_->start(status);
        ASSERT_EQ(status.getCode(), 0);
        const std::uint64_t waited = qxbench::clockNanoseconds() - before;
        if (settled) EXPECT_LT(waited, 500u) << "no sleep";
        else EXPECT_GE(waited, 900u) << "slept out the rest of the microsecond";
        controller_->stop(status);
        controller_->disarm(status);
        controller_->uncommit(status);
        ASSERT_EQ(status.getCode(), 0);
    }
}

// A finite run's terminal count sets the acquisition control's end bit; a continuous one leaves the
// handler someone else set.
TEST_F(tSolvanderAITimingControllerTest, AFiniteRunsTerminalCountEndsTheFpgasAcquisition) {
    build();
    tOtherHandler other;
    tStatus2 status;
    controller_->setSC_TCHandler(&other, status);
    commitWith([](auto& s, auto&) { s.scanMode = kContinuous; }, status);
    ASSERT_EQ(status.getCode(), 0);
    std::size_t writes = controlWrites().size();
    terminalCount();
    EXPECT_EQ(other.secondaries, 1);
    EXPECT_EQ(controlWrites().size(), writes);
    controller_->uncommit(status);

    commitWith([](auto& s, auto&) { s.scanMode = kFinite; }, status);
    ASSERT_EQ(status.getCode(), 0);
    const std::uint32_t committed = controlWrites().back();
    writes = controlWrites().size();
    terminalCount();
    EXPECT_EQ(other.secondaries, 1);
    ASSERT_EQ(controlWrites().size(), writes + 1);
    // The strobes of the commit's write are gone from the shadow; bit 0 is the only new one.
    EXPECT_EQ(controlWrites().back(), (committed & ~(kTakeMode | kTakeControl | kToggle)) | 1u);
    EXPECT_EQ(controller_->handlePrimary(), 2u);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(record(9)->loadPrimary(), nullptr);

    // Uncommitted, the controller is nobody's handler: the next continuous run's count ends nothing.
    commitWith([](auto& s, auto&) { s.scanMode = kContinuous; }, status);
    writes = controlWrites().size();
    terminalCount();
    EXPECT_EQ(controlWrites().size(), writes);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tSolvanderAITimingControllerTest, HardwareErrorsAreTheOverrunOnly) {
    constexpr std::uint32_t kOverflow = 1u << 10, kOverrun = 1u << 11, kScan = 1u << 15;
    const std::pair<std::uint32_t, std::int32_t> cases[] = {
        {0, 0}, {kOverflow, 0}, {kScan, 0}, {kOverflow | kOverrun, -200019}, {kOverrun | kScan, -200019}};
    build();
    for (const auto& [bits, expected] : cases) {
        SCOPED_TRACE(bits);
        board_.board().aiTimer().setStatusBits(bits);
        tStatus2 status;
        controller_->checkHardwareErrors(status);
        if (expected == 0) EXPECT_EQ(status.getCode(), 0);
        else expectReport(status, expected, kFile, 228);
    }
}

// A bus without its FPGA map: commit and arm each report -50004 at their own line after the common
// part ran, and undo it (the FIFO uncommitted, disarmed); the FPGA gets nothing.
TEST_F(tSolvanderAITimingControllerTest, WithoutTheFpgaMapCommitAndArmFailAndUndoThemselves) {
    nQXVEXORLP100::tSolvanderFpgaRegMap* const map = bus_->fpgaMap;
    bus_->fpgaMap = nullptr;
    build();
    bus_->fpgaMap = map;
    const std::size_t writes = controlWrites().size();
    tStatus2 status;
    commitWith([](auto&, auto&) {}, status);
    expectReport(status, -50004, kFile, 96);
    EXPECT_EQ(fifo_.calls, (std::vector<std::string>{"commit", "uncommit"}));
    EXPECT_EQ(record(9)->loadPrimary(), nullptr);

    fifo_.calls.clear();
    tStatus2 armed;
    controller_->arm(armed);
    expectReport(armed, -50004, kFile, 171);
    EXPECT_EQ(fifo_.calls, (std::vector<std::string>{"arm", "disarm"}));
    EXPECT_EQ(controlWrites().size(), writes);
    EXPECT_EQ(board_.fpga().stored(kLoadA), 0u);
}

// The FPGA's accessor, refusing (-50400) the 32-bit writes of the acquisition control and noting what
// the last read of its status gave.
class tControlRefusingAccessor : public tForwardingAccessor {
public:
    using tForwardingAccessor::tForwardingAccessor;
    std::uint32_t read32(std::uint32_t o, tStatus2* s) override {
        const std::uint32_t value = inner_.read32(o, s);
        if (o == kControl) lastStatus = value;
        return value;
    }
    void write32(std::uint32_t o, std::uint32_t v, tStatus2* s) override {
        if (o == kControl) refuse(s);
        else inner_.write32(o, v, s);
    }
    std::uint32_t lastStatus = 0xDEADBEEF;
};

// A refused acquisition-control write fails the commit with the accessor's code and undoes it; the
// busy wait after it does nothing: its status shadow keeps what the last read gave, and the hand clock
// does not move.
TEST_F(tSolvanderAITimingControllerTest, ARefusedControlWriteFailsTheCommitWithoutTheBusyWait) {
    qxbench::setWasteStep(1'000);
    build();
    nQXKDX3100::iKDX3BusAccessor* const accessor = kmio().accessor;
    tControlRefusingAccessor refusing(*accessor);
    kmio().accessor = &refusing;
    const std::uint64_t start = qxbench::clockNanoseconds();
    tStatus2 status;
    commitWith([](auto& s, auto&) { s.scanMode = kFinite; }, status);
    kmio().accessor = accessor;
    expectReport(status, -50400, "test/accessor", 1);
    EXPECT_EQ(fifo_.calls, (std::vector<std::string>{"commit", "uncommit"}));
    ASSERT_NE(refusing.lastStatus, 0xDEADBEEFu) << "the status was read before the control write";
    EXPECT_EQ(kmio().AcquisitionStat.shadow, refusing.lastStatus);
    EXPECT_EQ(qxbench::clockNanoseconds(), start);
}

// A common arm that fails has undone itself: the FIFO is disarmed once, no interval is loaded, and a
// start after a stop whose re-arm fails sleeps out no settle time.
TEST_F(tSolvanderAITimingControllerTest, AFailedCommonArmIsUndoneOnceAndItsStartDoesNotSettle) {
    qxbench::setWasteStep(10);
    build();
    tStatus2 status;
    commitWith([](auto& s, auto&) { s.siFirstCount = 0x1234; }, status);
    ASSERT_EQ(status.getCode(), 0);
    fifo_.calls.clear();
    fifo_.failOn("arm", -7);
    tStatus2 armed;
    controller_->arm(armed);
    EXPECT_EQ(reportOf(armed), (tReport{-7, "support/fakeInputFIFO", 1}));
    EXPECT_EQ(fifo_.calls, (std::vector<std::string>{"arm", "disarm"}));
    EXPECT_EQ(board_.fpga().stored(kLoadA), 0u);

    // Armed (the settle time runs) and stopped without a start: the start re-arms, and that fails.
    fifo_.failOn("", 0);
    controller_->arm(status);
    controller_->stop(status);
    ASSERT_EQ(status.getCode(), 0);
    fifo_.failOn("arm", -7);
    const std::uint64_t before = qxbench::clockNanoseconds();
    tStatus2 started;
    controller_->start(started);
    EXPECT_EQ(reportOf(started), (tReport{-7, "support/fakeInputFIFO", 1}));
    EXPECT_LT(qxbench::clockNanoseconds() - before, 500u) << "no sleep";
}

// Without a bus there is no FPGA: a terminal count's secondary part touches nothing.
TEST_F(tSolvanderAITimingControllerTest, WithoutABusTheTerminalCountSecondaryDoesNothing) {
    tStatus2 status;
    tController controller(nullptr, &translator_, &wired_.ai(), &fifo_, &pll_, status);
    const std::size_t writes = controlWrites().size();
    controller.handleSecondary();
    EXPECT_EQ(controlWrites().size(), writes);
}

TEST_F(tSolvanderAITimingControllerTest, ANullBusIsAMissingObject) {
    tStatus2 status;
    tController controller(nullptr, &translator_, &wired_.ai(), &fifo_, &pll_, status);
    expectReport(status, -50004, kFile, 58);
    tStatus2 later;
    controller.commit(later);
    EXPECT_EQ(later.getCode(), -50004) << "nothing to program with";
}

// A clock that runs backwards while the settle time runs is the timer's warning, reported at the
// settle line.
TEST_F(tSolvanderAITimingControllerTest, AClockThatRanBackwardsDuringTheSettleTimeIsAWarning) {
    build();
    tStatus2 status;
    commitWith([](auto&, auto&) {}, status);
    qxbench::advanceClock(1'000'000);
    controller_->arm(status);
    ASSERT_EQ(status.getCode(), 0);
    qxbench::resetClock();
    controller_->start(status);
    expectReport(status, 50202, kFile, 196);
}

}  // namespace
}  // namespace qxtest
