// The Quenta analog-input FIFO on a bound virtual Quenta board (the chip's FIFO in the analog-input
// block, the 8-bit FPGA on configuration port 1): what construction programs, the clock-manager
// sequence of clear with the FPGA's answers scripted (locked already, restart needed, restart and
// lock time-outs, simulated, FPGA accessor disabled), the FPGA interrupt words of arm and disarm,
// and the FPGA's overflow resolver.
#include "support/fakeInputTimingController.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/ai/tQuentaAITranslator.h"
#include "source/qxkavp/kdx3/ai/tQuentaAI_FIFOOverflowIntResolver.h"
#include "source/qxkavp/kdx3/ai/tQuentaAI_FIFOPrimitive.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualFpgaBoards.h>

#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tQuentaAI_FIFOOverflowIntResolver;
using nQXVEXOP100::tQuentaAI_FIFOPrimitive;
using nQXVEXOP100::tQuentaAITranslator;
using nQXVEXORLP100::tQuenta;
using nQXVEXORLP100::tQuentaFPGARegisterAccessor;
using tBytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kAIBlock = 0x270;
constexpr std::uint64_t kAdcConfiguration = 0x1A;
constexpr std::uint64_t kConfigOptions = 0x0E;  // in board services, at the window's start
constexpr std::uint64_t kReset = 0x40 + 0x38;
constexpr std::uint8_t kFifoCtrlStat = 0x14;
constexpr std::uint8_t kInterruptControl = 0x1A;
constexpr std::uint8_t kAcquisitionCtrl = 0x1B;
constexpr std::uint8_t kDcmCtrlStat = 0x1C;

const char* const kFile = "source/qxkavp/kdx3/ai/tQuentaAI_FIFOPrimitive";

class tOverflowCounter : public nQXVEXOP100::iInputFIFOPrimitive::iInputOverflowHandler {
public:
    std::uint32_t handlePrimary(std::uint32_t) override { return 2; }
    void handleSecondary() override {}
};

class tQuentaFIFO : public tWiredKDX3BusTestOn<tLeakCheckedTest, qxhw::tVirtualQuentaBoard> {
protected:
    tQuentaFIFO() : tWiredKDX3BusTestOn(tBoardFamily::kQuenta) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        tStatus2 status;
        helper_ = bus_->getAIHelper(0, status);
        ASSERT_EQ(status.getCode(), 0);
        buildFpga(false);
        qxbench::startAccessLog();
    }
    void TearDown() override {
        qxbench::stopAccessLog();
        fifo_.reset();
        translator_.reset();
        disabledFpga_.reset();
        disabledAccessor_.reset();
        tWiredKDX3BusTestOn::TearDown();
    }

    void buildFpga(bool disabled) {
        tStatus2 status;
        translator_.reset();
        fpga_ = nullptr;
        disabledFpga_.reset();
        disabledAccessor_.reset();
        if (disabled) {
            disabledAccessor_ =
                std::make_unique<tQuentaFPGARegisterAccessor>(bus_->getConfigPortHelper(), 1, &status);
            disabledFpga_ = std::make_unique<tQuenta>(disabledAccessor_.get(), &status);
            fpga_ = disabledFpga_.get();
        } else {
            fpga_ = familyBus<nQXVEXOP100::tDrevokQuentaBus>()->quenta;
        }
        translator_ = std::make_unique<tQuentaAITranslator>(fpga_, &wired_.ai(), helper_, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void buildFifo(std::uint32_t simulated, tStatus2& status) {
        fifo_ = std::make_unique<tQuentaAI_FIFOPrimitive>(bus_, fpga_, translator_.get(), &wired_.ai(), simulated,
                                                          nullptr, status);
    }

    // The chip's accesses since the last call, as offsets in the KDX3 window.
    tAccessLog chipAccesses() { return accessesIn(qxbench::takeAccessLog(), board_.board().kdx3(), 0x400); }
    // The FPGA keeps its write record over the cases of a table: what was written since a mark.
    std::size_t mark(std::uint8_t address) { return board_.fpga().writesAt(address).size(); }
    tBytes writesSince(std::uint8_t address, std::size_t marked) {
        const tBytes all = board_.fpga().writesAt(address);
        return tBytes(all.begin() + static_cast<std::ptrdiff_t>(marked), all.end());
    }
    static bool resetsChipFIFO(const tAccessLog& log) {
        for (const tRegisterAccess& a : log)
            if (a == wr(kAIBlock + kReset, 2, 0x10)) return true;
        return false;
    }

    nQXKDX3100::tKDX3AIHelper* helper_ = nullptr;
    // The FPGA map: the Quenta bus's own, which holds the FPGA's configuration port, or one built
    // disabled (as on a simulated device), which reserves nothing.
    tQuenta* fpga_ = nullptr;
    std::unique_ptr<tQuentaFPGARegisterAccessor> disabledAccessor_;
    std::unique_ptr<tQuenta> disabledFpga_;
    std::unique_ptr<tQuentaAITranslator> translator_;
    std::unique_ptr<tQuentaAI_FIFOPrimitive> fifo_;
};

// Built for real hardware, the FIFO sets the ADC configuration (bits 5-6 cleared, bit 11 set) and
// board services' option bit 0; simulated, it programs neither. Neither touches the FPGA.
TEST_F(tQuentaFIFO, ConstructionProgramsTheADCConfigurationOnlyForRealHardware) {
    for (std::uint32_t simulated : {0u, 1u}) {
        SCOPED_TRACE(simulated);
        const std::uint64_t transfers = board_.fpga().transfers();
        tStatus2 status;
        buildFifo(simulated, status);
        EXPECT_EQ(reportOf(status), kClean);
        const tAccessLog expected =
            simulated != 0 ? tAccessLog{}
                           : tAccessLog{wr(kAIBlock + kAdcConfiguration, 2, 0x080C), wr(kConfigOptions, 2, 0x0001)};
        EXPECT_EQ(chipAccesses(), expected);
        EXPECT_EQ(board_.fpga().transfers(), transfers);
        fifo_.reset();
    }
}

// Built over no bus (and so no FPGA) the FIFO programs nothing and reports nothing.
TEST_F(tQuentaFIFO, ConstructionOverNoBusProgramsNothing) {
    tStatus2 status;
    fifo_ = std::make_unique<tQuentaAI_FIFOPrimitive>(static_cast<nQXVEXOP100::tDrevokQuentaBus*>(nullptr),
                                                      translator_.get(), &wired_.ai(), 0, nullptr, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(chipAccesses(), tAccessLog{});
}

// The FPGA's clock manager as a case finds it: the acquisition control, the clock manager's state,
// and the reads of 0x1C after a restart (write 2) and after a lock release (write 0x20) before bit 3
// and bit 7 rise (kForever: never).
struct tClockCase {
    const char* name;
    std::uint32_t simulated;
    bool disabled;
    std::uint8_t acquisition;
    std::uint8_t dcm;
    std::uint32_t restartPolls;
    std::uint32_t lockPolls;
    tBytes dcmWrites;
    tReport report;
};

// The clock-manager sequence of clear. A time-out ends the clear: no FPGA FIFO pulse, no chip reset.
TEST_F(tQuentaFIFO, ClearChecksTheClockManagerBeforeItPulsesAndResets) {
    constexpr std::uint32_t kForever = qxhw::tQuentaFpga::kForever;
    const tReport restartTimeout{-50152, kFile, 131};
    const tReport lockTimeout{-201015, kFile, 152};
    const tClockCase cases[] = {
        {"locked already", 0, false, 0x00, 0x80, 0, 0, {}, kClean},
        {"locked, clock manager restarted", 0, false, 0x02, 0x88, 0, 0, {}, kClean},
        {"restart and relock", 0, false, 0x02, 0x00, 3, 3, {0x01, 0x02, 0x10, 0x20}, kClean},
        {"restart without its first write", 0, false, 0x02, 0x04, 2, 2, {0x02, 0x10, 0x20}, kClean},
        {"relock that locks", 0, false, 0x00, 0x00, 0, 5, {0x10, 0x20}, kClean},
        {"relock without its first writes", 0, false, 0x00, 0x40, 0, 0, {}, lockTimeout},
        {"restart time-out", 0, false, 0x02, 0x00, kForever, 0, {0x01, 0x02}, restartTimeout},
        {"lock time-out", 0, false, 0x02, 0x08, 0, kForever, {0x10, 0x20}, lockTimeout},
        {"simulated", 1, false, 0x02, 0x00, kForever, kForever, {}, kClean},
        {"FPGA accessor disabled", 0, true, 0x02, 0x00, kForever, kForever, {}, kClean},
    };
    for (const tClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.disabled) buildFpga(true);
        tStatus2 status;
        buildFifo(c.simulated, status);
        ASSERT_EQ(reportOf(status), kClean);
        qxhw::tQuentaFpga& fpga = board_.fpga();
        fpga.setReadSide(kAcquisitionCtrl, c.acquisition);
        fpga.setReadSide(kDcmCtrlStat, c.dcm);
        fpga.setRestartPolls(c.restartPolls);
        fpga.setLockPolls(c.lockPolls);
        const std::uint64_t transfers = fpga.transfers();
        const std::size_t dcmMark = mark(kDcmCtrlStat);
        const std::size_t fifoMark = mark(kFifoCtrlStat);
        chipAccesses();
        const std::uint64_t before = qxbench::clockNanoseconds();

        fifo_->clear(status);

        expectReport(status, c.report.code, c.report.file.c_str(), c.report.line);
        EXPECT_EQ(writesSince(kDcmCtrlStat, dcmMark), c.dcmWrites);
        const bool done = c.report.code == 0;
        EXPECT_EQ(writesSince(kFifoCtrlStat, fifoMark), done && !c.disabled ? (tBytes{0x80, 0x00}) : tBytes{});
        EXPECT_EQ(resetsChipFIFO(chipAccesses()), done);
        // Simulated: only the pulse reaches the FPGA; disabled: nothing does.
        if (c.simulated != 0 || c.disabled) {
            EXPECT_EQ(fpga.transfers() - transfers, c.disabled ? 0u : 2u);
        }
        // A time-out waits its 100 ms on the hand clock, and not much more.
        if (!done) {
            const std::uint64_t waited = qxbench::clockNanoseconds() - before;
            EXPECT_GE(waited, 100'000'000u);
            EXPECT_LT(waited, 200'000'000u);
        }
    }
}

// The clock manager's lock is awaited for 100 ms on the hand clock (which ends on its next
// millisecond tick): a lock that comes at 100.5 ms ends the wait cleanly, one at 101.5 ms is a
// time-out. Each poll of the clock manager moves the hand clock by 2 us (its read and its yield).
TEST_F(tQuentaFIFO, TheLockIsAwaitedForItsHundredMilliseconds) {
    struct tCase {
        const char* name;
        std::uint32_t lockPolls;
        std::int32_t code;
    };
    // The case that times out comes last: its lock is still pending when the case ends.
    const tCase cases[] = {
        {"lock at 100.5 ms", 50250, 0},
        {"lock at 101.5 ms", 50750, -201015},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        tStatus2 status;
        buildFifo(0, status);
        ASSERT_EQ(reportOf(status), kClean);
        qxhw::tQuentaFpga& fpga = board_.fpga();
        fpga.setReadSide(kAcquisitionCtrl, 0x00);
        fpga.setReadSide(kDcmCtrlStat, 0x00);
        fpga.setLockPolls(c.lockPolls);
        const std::uint64_t before = qxbench::clockNanoseconds();
        fifo_->clear(status);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_GE(qxbench::clockNanoseconds() - before, 100'000'000u);
    }
}

// Arm switches the FPGA's overflow interrupt on only with a handler, disarm acknowledges, switches it
// off with a handler and disarms; both then do the chip's part.
TEST_F(tQuentaFIFO, ArmAndDisarmWriteTheFPGAInterruptControlAsTheHandlerAsks) {
    tOverflowCounter handler;
    for (bool withHandler : {true, false}) {
        SCOPED_TRACE(withHandler);
        TearDown();
        SetUp();
        tStatus2 status;
        buildFifo(1, status);
        const std::size_t marked = mark(kInterruptControl);
        if (withHandler) fifo_->setOverflowHandler(&handler, status);
        fifo_->arm(status);
        EXPECT_EQ(writesSince(kInterruptControl, marked), withHandler ? (tBytes{0x10, 0x80}) : tBytes{0x80});
        fifo_->disarm(status);
        EXPECT_EQ(writesSince(kInterruptControl, marked),
                  withHandler ? (tBytes{0x10, 0x80, 0x04, 0x08, 0x40}) : (tBytes{0x80, 0x04, 0x40}));
        EXPECT_TRUE(resetsChipFIFO(chipAccesses()));
        EXPECT_EQ(reportOf(status), kClean);
        tStatus2 bit14;
        fifo_->readStatusBit14(bit14);
        expectReport(bit14, -50256, kFile, 52);
        tStatus2 bit13;
        fifo_->readStatusBit13(bit13);
        expectReport(bit13, -50256, kFile, 58);
    }
}

// What the Quenta FIFO takes from the chip's FIFO reports under its own file: the unsupported slots,
// and a commit without the data-format record (nothing written).
TEST_F(tQuentaFIFO, TheChipsFIFOReportsCarryTheQuentaFile) {
    tStatus2 status;
    buildFifo(1, status);
    ASSERT_EQ(status.getCode(), 0);
    chipAccesses();
    struct tCase {
        std::function<void(tStatus2&)> operation;
        std::int32_t code;
        std::uint32_t line;
    } cases[] = {
        {[&](tStatus2& s) { fifo_->unsupported9(s); }, -50256, 160},
        {[&](tStatus2& s) { fifo_->unsupported19(s); }, -50256, 330},
        {[&](tStatus2& s) { fifo_->commit(s); }, -50004, 181},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.line);
        tStatus2 reported;
        c.operation(reported);
        expectReport(reported, c.code, kFile, c.line);
    }
    EXPECT_TRUE(chipAccesses().empty());
}

struct tResolverCase {
    const char* name;
    bool disabled;
    std::uint8_t interruptStatus;
    bool failedStatus;
    std::int32_t result;
};

// The resolver answers 1, hands the overflow to the notifier (which stops the acquisition and sets
// report-wait-timeout) and acknowledges with 4 only when the FPGA shows bit 0; otherwise it answers 0
// and writes nothing.
TEST_F(tQuentaFIFO, OverflowResolverActsOnlyOnInterruptStatusBit0) {
    const tResolverCase cases[] = {
        {"bit 0 set", false, 0x01, false, 1},      {"other bits", false, 0xFE, false, 0},
        {"all set", false, 0xFF, false, 1},        {"accessor disabled", true, 0x01, false, 0},
        {"status in error", false, 0x01, true, 0},
    };
    for (const tResolverCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.disabled) buildFpga(true);
        nQXVEXORLP100::tBusCaps busCaps{nQXVEXORLP100::tBusCaps::kPXIExpress, {}, {}, nullptr};
        nQXVEXORLP100::tDeviceCaps caps{};
        caps.bus = &busCaps;
        tFakeInputTimingController controller;
        tStatus2 unused;
        nQXVEXOP100::tInputHardwareEventNotifier notifier(&controller, &caps, unused);
        tQuentaAI_FIFOOverflowIntResolver resolver(&notifier, fpga_);
        board_.fpga().setReadSide(kInterruptControl, c.interruptStatus);
        const std::size_t marked = mark(kInterruptControl);
        tStatus2 status;
        if (c.failedStatus) status.code = -9;
        EXPECT_EQ(resolver.resolve(nullptr, status), c.result);
        EXPECT_EQ(writesSince(kInterruptControl, marked), c.result == 1 ? tBytes{0x04} : tBytes{});
        EXPECT_EQ(controller.stops.load(), c.result == 1 ? 1u : 0u);
        EXPECT_EQ(controller.reportWaitTimeout.load(), c.result == 1 ? 1u : 0u);
    }
}

// The FIFO and its overflow resolver on a Quenta bus, wired as the subsystem does: the resolver added
// to the proxy on I/O line 0 before the wiring attaches (the proxy refuses it while attached). An
// FPGA overflow then reaches the notifier through the bridge interrupt: the acquisition stops, the
// observer gets -200361 and the FPGA's overflow is acknowledged.
class tQuentaFIFOOnItsBus : public tWiredKDX3BusTestOn<tLeakCheckedTest, qxhw::tVirtualQuentaBoard> {
protected:
    tQuentaFIFOOnItsBus() : tWiredKDX3BusTestOn(tBoardFamily::kQuenta) { attachInSetUp_ = false; }
};

class tCodeObserver : public nQXKDX3R100::iHardwareEventObserver {
public:
    void notifyError(std::int32_t code) override { codes.push_back(code); }
    void notifyStatus(std::int32_t) override {}
    std::vector<std::int32_t> codes;
};

TEST_F(tQuentaFIFOOnItsBus, AnFPGAOverflowReachesTheObserverThroughIOLine0) {
    tStatus2 status;
    auto* bus = familyBus<nQXVEXOP100::tDrevokQuentaBus>();
    ASSERT_NE(bus, nullptr);
    {
        nQXKDX3100::tKDX3AIHelper* const helper = bus->bus.getAIHelper(0, status);
        tQuentaAITranslator translator(bus->quenta, &wired_.ai(), helper, status);
        tQuentaAI_FIFOPrimitive fifo(bus, &translator, &wired_.ai(), 0, nullptr, status);
        EXPECT_EQ(fifo.getFpga(), bus->quenta);
        nQXVEXORLP100::tBusCaps busCaps{nQXVEXORLP100::tBusCaps::kPlugIn, {}, {}, nullptr};
        nQXVEXORLP100::tDeviceCaps caps{};
        caps.bus = &busCaps;
        tFakeInputTimingController controller;
        controller.fifo = &fifo;
        nQXVEXOP100::tInputHardwareEventNotifier notifier(&controller, &caps, status);
        tQuentaAI_FIFOOverflowIntResolver resolver(&notifier, bus->quenta);
        wired_.proxy().addIOHandler(&resolver, 0, status);
        wired_.attach(status);
        ASSERT_EQ(reportOf(status), kClean);
        tCodeObserver observer;
        notifier.addObserver(&observer, status);
        fifo.arm(status);
        ASSERT_EQ(reportOf(status), kClean);

        board_.fpga().raiseOverflow();
        qxbench::deliverPendingInterrupts();
        EXPECT_EQ(observer.codes, std::vector<std::int32_t>{-200361});
        EXPECT_EQ(controller.stops.load(), 1u);
        EXPECT_EQ(controller.reportWaitTimeout.load(), 1u);
        EXPECT_FALSE(board_.fpga().overflowPending());

        fifo.disarm(status);
        notifier.removeObserver(status);
        wired_.detach(status);
        wired_.proxy().removeIOHandler(&resolver, status);
        EXPECT_EQ(reportOf(status), kClean);
    }
    EXPECT_TRUE(qxbench::takeFailures().empty());
}

// The ADC configuration's bits 5-6 are cleared by construction whatever the map held before: set
// in the map beforehand, they are written as 0 with bit 11 set.
TEST_F(tQuentaFIFO, ConstructionClearsADCConfigurationBits5And6TheMapHeld) {
    tStatus2 status;
    nQXKDX3100::tAI* const ai = bus_->getAI(0, status);
    ASSERT_NE(ai, nullptr);
    ai->AI_ADC_Configuration_Register.setRegister(std::uint16_t{0x006C}, &status);
    ASSERT_EQ(reportOf(status), kClean);
    buildFifo(0, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(chipAccesses(),
              (tAccessLog{wr(kAIBlock + kAdcConfiguration, 2, 0x080C), wr(kConfigOptions, 2, 0x0001)}));
}

}  // namespace
}  // namespace qxtest
