// The Quenta analog-input timing controller on a bound virtual Quenta board: a finite scan's terminal
// count ends the FPGA's acquisition (0x1B written 1), a continuous one leaves the terminal-count handler
// to whoever set it, a simulated FPGA path writes nothing, uncommit clears the handler and keeps the
// first error, and the hardware error check looks at the overrun only.
#include "support/fakeInputFIFO.h"
#include "support/fakeInputTranslator.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/ai/tKDX3AITranslator.h"
#include "source/qxkavp/kdx3/ai/tQuentaAITimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"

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
using nQXVEXOP100::tQuentaAITimingControllerPrimitive;
using nQXVEXOR100::tInputTimingControllerConfig;
using qxhw::tInputTimer;
using tData = nQXVEXOP100::tKDX3InputTimingControllerPrimitive::tData;

const char* const kFile = "source/qxkavp/kdx3/ai/tQuentaAITimingControllerPrimitive";
constexpr std::uint8_t kAcquisitionControl = qxhw::tQuentaFpga::kAcquisitionControl;
constexpr std::int32_t kFinite = 2;
constexpr std::int32_t kContinuous = 1;

class tOtherHandler : public nQXVEXOP100::iInputSC_TCHandler {
public:
    std::uint32_t handlePrimary() override { return 1; }
    void handleSecondary() override { ++secondaries; }
    int secondaries = 0;
};

// A controller whose terminal-count handler cannot be cleared: its report comes first.
class tStubbornController : public tQuentaAITimingControllerPrimitive {
public:
    using tQuentaAITimingControllerPrimitive::tQuentaAITimingControllerPrimitive;
    void clearSC_TCHandler(tStatus2& status) override {
        tQuentaAITimingControllerPrimitive::clearSC_TCHandler(status);
        tStatus2::_setCode(&status, -50150, "qxvexork", "test/stubborn", 1, nullptr);
    }
};

class tQuentaAITimingControllerTest : public tWiredKDX3BusTestOn<tLeakCheckedTest, qxhw::tVirtualQuentaBoard> {
protected:
    tQuentaAITimingControllerTest() : tWiredKDX3BusTestOn(tBoardFamily::kQuenta) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        tStatus2 status;
        bus_ = familyBus<nQXVEXOP100::tDrevokQuentaBus>();
        ai_ = bus_->bus.getAIHelper(0, status);
        brdServices_ = bus_->bus.getBrdServices(0, status);
        ASSERT_EQ(status.getCode(), 0);
        realTranslator_ = std::make_unique<nQXVEXOP100::tKDX3AITranslator>(&wired_.ai(), ai_);
    }
    void TearDown() override {
        controller_.reset();
        realTranslator_.reset();
        tWiredKDX3BusTestOn::TearDown();
    }

    template <typename tController = tQuentaAITimingControllerPrimitive>
    void build(nQXVEXOP100::iKDX3InputTranslator* translator = nullptr) {
        tStatus2 status;
        controller_ = std::make_unique<tController>(bus_->quenta, brdServices_, &ai_->inTimer,
                                                    translator != nullptr ? translator : &translator_, &wired_.ai(),
                                                    &fifo_, &pll_, status);
        ASSERT_EQ(status.getCode(), 0);
        fifo_.calls.clear();
    }
    void commitWith(const std::function<void(tInputTimingControllerConfig&)>& change, tStatus2& status) {
        tInputTimingControllerConfig settings;
        settings.alternateStartMode = 0;
        change(settings);
        controller_->setSettings(settings, status);
        controller_->commit(status);
    }
    tData* record(std::uint32_t source) {
        return wired_.ai().tKDX3InTimerInterruptDispatcher::getInterruptData(source);
    }
    // The terminal count as the dispatcher hands it to the installed resolver.
    void terminalCount() {
        tData* const tc = record(9);
        ASSERT_NE(tc->loadPrimary(), nullptr);
        tc->loadPrimary()->handleInterrupt();
        tc->loadSecondary()->handleInterrupt();
    }
    std::vector<std::uint8_t> endWrites() { return board_.fpga().writesAt(kAcquisitionControl); }

    nQXVEXOP100::tDrevokQuentaBus* bus_ = nullptr;
    nQXKDX3100::tKDX3AIHelper* ai_ = nullptr;
    nQXKDX3100::tBrdServices* brdServices_ = nullptr;
    std::unique_ptr<nQXVEXOP100::tKDX3AITranslator> realTranslator_;
    tFakeInputTranslator translator_;
    tFakeInputFIFO fifo_;
    nQXKDX3R100::tPLLPrimitive pll_;
    std::unique_ptr<tQuentaAITimingControllerPrimitive> controller_;
};

// A finite scan on the board's timing engine: its terminal count comes through the board's
// interrupts to the resolver, which hands it to the controller, which ends the FPGA's acquisition.
TEST_F(tQuentaAITimingControllerTest, AFiniteScansTerminalCountEndsTheFpgasAcquisition) {
    constexpr std::uint32_t S = 12;
    constexpr std::uint32_t kInterval = 100;  // ticks
    build(realTranslator_.get());
    tStatus2 status;
    commitWith(
        [](auto& s) {
            s.scanMode = kFinite;
            s.scanCount = S;
            s.siFirstCount = kInterval;
            s.siReloadCount = kInterval;
        },
        status);
    controller_->arm(status);
    controller_->start(status);
    ASSERT_EQ(status.getCode(), 0);
    const std::uint64_t period = kInterval * tInputTimer::kDefaultTickNanoseconds;
    qxbench::advanceClock((S - 1) * period + period / 2);
    qxbench::deliverPendingInterrupts();
    EXPECT_TRUE(endWrites().empty()) << "no terminal count yet";
    qxbench::advanceClock(period);
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(controller_->hasSC_TCFired(), 1u);
    EXPECT_EQ(endWrites(), (std::vector<std::uint8_t>{1}));
    controller_->stop(status);
    controller_->disarm(status);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

// Only a finite acquisition takes the terminal count over; a handler someone else set stays through
// a continuous commit; uncommit takes the controller's own handler away again.
TEST_F(tQuentaAITimingControllerTest, OnlyAFiniteAcquisitionMakesTheControllerTheTerminalCountHandler) {
    build();
    tOtherHandler other;
    tStatus2 status;
    controller_->setSC_TCHandler(&other, status);
    commitWith([](auto& s) { s.scanMode = kContinuous; }, status);
    ASSERT_EQ(status.getCode(), 0);
    terminalCount();
    EXPECT_EQ(other.secondaries, 1) << "the other primitive's handler stays";
    EXPECT_TRUE(endWrites().empty());
    controller_->uncommit(status);

    commitWith([](auto& s) { s.scanMode = kFinite; }, status);
    ASSERT_EQ(status.getCode(), 0);
    terminalCount();
    EXPECT_EQ(other.secondaries, 1);
    EXPECT_EQ(endWrites(), (std::vector<std::uint8_t>{1}));
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);

    // Uncommitted: the next continuous run has no handler at all.
    commitWith([](auto& s) { s.scanMode = kContinuous; }, status);
    terminalCount();
    EXPECT_EQ(endWrites(), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(other.secondaries, 1);
    controller_->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tQuentaAITimingControllerTest, TheTerminalCountsPrimaryHalfAnswersTwo) {
    build();
    EXPECT_EQ(controller_->handlePrimary(), 2u);
}

// A simulated board's FPGA accessor is disabled: the terminal count reaches no FPGA.
TEST_F(tQuentaAITimingControllerTest, ADisabledFpgaAccessorTakesNoWrite) {
    build();
    tStatus2 status;
    commitWith([](auto& s) { s.scanMode = kFinite; }, status);
    ASSERT_EQ(status.getCode(), 0);
    const std::uint64_t transfers = board_.fpga().transfers();
    qxbench::startAccessLog();
    bus_->fpgaAccessor->disabled = 1;
    terminalCount();
    bus_->fpgaAccessor->disabled = 0;
    EXPECT_TRUE(qxbench::stopAccessLog().empty()) << "no register touched";
    EXPECT_EQ(board_.fpga().transfers(), transfers);
    EXPECT_TRUE(endWrites().empty());
    controller_->uncommit(status);
}

// Uncommit clears the handler on a status of its own: an error there does not stop the base
// uncommit, and it stays the caller's first error.
TEST_F(tQuentaAITimingControllerTest, UncommitClearsTheHandlerAndKeepsTheFirstError) {
    build<tStubbornController>();
    tStatus2 status;
    commitWith([](auto& s) { s.scanMode = kFinite; }, status);
    ASSERT_EQ(status.getCode(), 0);
    fifo_.failOn("uncommit", -50003);
    controller_->uncommit(status);
    expectReport(status, -50150, "test/stubborn", 1);
    EXPECT_EQ(fifo_.calls.back(), "uncommit") << "the base uncommit ran";
    EXPECT_EQ(record(9)->loadPrimary(), nullptr);

    // A failing base commit undoes itself through this class's uncommit: the handler goes as well.
    build();
    fifo_.failOn("commit", -50003);
    tStatus2 failing;
    commitWith([](auto& s) { s.scanMode = kFinite; }, failing);
    EXPECT_EQ(failing.getCode(), -50003);
    tStatus2 clean;
    fifo_.failOn("", 0);
    commitWith([](auto& s) { s.scanMode = kContinuous; }, clean);
    terminalCount();
    EXPECT_TRUE(endWrites().empty()) << "the failed commit left no handler behind";
    controller_->uncommit(clean);
    EXPECT_EQ(clean.getCode(), 0);
}

// Status_1 bit 11 alone decides: the engine's overflow (bit 10) and the scan overrun (bit 15) are not
// this controller's to report.
TEST_F(tQuentaAITimingControllerTest, HardwareErrorsAreTheOverrunOnly) {
    constexpr std::uint32_t kOverflow = 1u << 10, kOverrun = 1u << 11, kScan = 1u << 15;
    struct tCase {
        std::uint32_t bits;
        std::int32_t overrunCode;
        std::int32_t expected;
    };
    const tCase cases[] = {
        {0, -200019, 0},
        {kOverflow, -200019, 0},
        {kScan, -200019, 0},
        {kOverflow | kOverrun, -200019, -200019},
        {kOverrun | kScan, -200019, -200019},
        {kOverrun, 0, 0},
    };
    build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        board_.board().aiTimer().setStatusBits(c.bits);
        translator_.overrunCode = c.overrunCode;
        tStatus2 status;
        controller_->checkHardwareErrors(status);
        if (c.expected == 0) EXPECT_EQ(status.getCode(), 0);
        else expectReport(status, c.expected, kFile, 71);
    }
}

// Without its in-timer the hardware-error check reports -50004 at its own line.
TEST_F(tQuentaAITimingControllerTest, HardwareErrorsWithoutTheInTimerAreRefused) {
    tStatus2 built;
    tQuentaAITimingControllerPrimitive controller(bus_->quenta, brdServices_, nullptr, &translator_, &wired_.ai(),
                                                  &fifo_, &pll_, built);
    tStatus2 status;
    controller.checkHardwareErrors(status);
    expectReport(status, -50004, kFile, 64);
}

// Without its FPGA map a terminal count's secondary part touches nothing.
TEST_F(tQuentaAITimingControllerTest, WithoutTheFpgaTheTerminalCountSecondaryDoesNothing) {
    tStatus2 built;
    tQuentaAITimingControllerPrimitive controller(nullptr, brdServices_, &ai_->inTimer, &translator_, &wired_.ai(),
                                                  &fifo_, &pll_, built);
    const std::uint64_t transfers = board_.fpga().transfers();
    qxbench::startAccessLog();
    controller.handleSecondary();
    EXPECT_TRUE(qxbench::stopAccessLog().empty());
    EXPECT_EQ(board_.fpga().transfers(), transfers);
}

}  // namespace
}  // namespace qxtest
