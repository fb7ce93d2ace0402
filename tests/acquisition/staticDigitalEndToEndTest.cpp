// The static digital subsystem end to end on a bound virtual board, wired as the board build wires
// it: the port to the correlated digital subsystem's output controller, the correlated subsystem's
// observers and one observer of the test's own as the watchdog's extra observers. The test stands
// where the watchdog supervisor, the immediate-digital supervisors and the accessory supervisors
// would; the bench drives the external levels, the hand clock and the interrupts, and reads the pins.
#include "support/catalogRecords.h"
#include "support/tKDX3BusTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/cdio/tKDX3CDIOSubsystem.h"
#include "source/qxkavp/kdx3/dio/tVexorDIOSubsystem.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/gyb/iWatchdogPrim.h>
#include <qx/hw/boardWatchdog.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using namespace nQXVEXOP100;
using nQXHLOG100::tStatus2;

constexpr std::uint32_t kTimeout = 200;  // watchdog counts
constexpr std::uint64_t kCount = qxhw::tBoardWatchdog::kDefaultTickNanoseconds;
constexpr const char* kPortPath = "source/qxkavp/kdx3/dio/tKDX3ImmedDigPrimitive";
constexpr const char* kPFIPath = "source/qxkavp/kdx3/dio/tKDX3PFIImmedDigPrimitive";

// The port's static outputs (lines 0-3) and correlated outputs (8-15), the PFI outputs (0 and 1).
constexpr std::uint32_t kStaticLines = 0x0F, kStaticValues = 0x0A, kCorrelatedLines = 0xFF00;
constexpr std::uint32_t kPFILines = 0x3, kPFIValues = 0x2;

// What the watchdog does at expiry: port line 0 driven high, 1 driven low, 2 floats; port line 8 (a
// correlated output) driven low; PFI 0 driven high, PFI 1 floats. Port line 3 and the rest keep
// their state.
tWatchdogExpirationEntry entry(std::uint8_t enabled, std::uint8_t tristate, std::uint8_t driven, std::uint8_t high) {
    tWatchdogExpirationEntry e{};
    e.enabledLines = enabled;
    e.tristateLines = tristate;
    e.drivenLines = driven;
    e.highLines = high;
    return e;
}
const tWatchdogExpirationEntry kEntries[6] = {
    entry(0x07, 0x04, 0x03, 0x01), entry(0x01, 0, 0x01, 0), {}, {}, entry(0x03, 0x02, 0x01, 0x01), {}};

// The family driver's extra PFI observer: told last, it records what the others already know.
class tLastObserver : public iKDX3WatchdogObserver {
public:
    void onWatchdogExpired(tStatus2&) override { events.push_back("expired: " + othersState()); }
    void onWatchdogExpirationCleared(tStatus2&) override { events.push_back("cleared: " + othersState()); }
    void setWatchdogLineMasks(std::uint32_t action, std::uint32_t drive, tStatus2&) override {
        events.push_back("masks " + std::to_string(action) + " " + std::to_string(drive));
    }
    std::string othersState() {
        tStatus2 status;
        return std::string(port->isExpired() ? "port" : "-") + (pfi->isExpired() ? " pfi" : " -") +
               (cdo->getWatchdogExpired() != 0 ? " cdo" : " -") +
               (watchdog->isExpired(status) != 0 ? " watchdog" : " -");
    }

    tKDX3ImmedDigPrimitive* port = nullptr;
    tKDX3PFIImmedDigPrimitive* pfi = nullptr;
    tKDX3CDOTimingControllerPrimitive* cdo = nullptr;
    nQXGYB000::iWatchdogPrim* watchdog = nullptr;
    std::vector<std::string> events;
};

// Reserves whatever it is asked for.
class tReserver : public iDigReserver {
public:
    void reserveLines(std::uint32_t, tStatus2&) override {}
    void releaseLines(std::uint32_t, tStatus2&) override {}
};

class tStaticDigitalEndToEnd : public tWiredKDX3BusTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTest::SetUp());
        tStatus2 status;
        cdio_ = new (status)
            tKDX3CDIOSubsystem(&catalog::zenkRow(), bus_, 512, 256, &wired_.di(), &wired_.dout(), &pll_, status);
        dio_ = new (status) tVexorDIOSubsystem(&wired_.general(), bus_->getDI(0, status), bus_->getDO(0, status),
                                               bus_->getTriggers(0, status), bus_->getBrdServices(0, status),
                                               &catalog::zenkRow(), guid_, 0, status);
        ASSERT_EQ(status.getCode(), 0);
        // As the board build wires them.
        port_ = dio_->getImmedDigPrimitive();
        cdo_ = cdio_->getOutputTiming(status);
        port_->setCDOTimingController(cdo_, cdo_, status);
        cdio_->getImmedDigWriteRedirector(status)->setImmedDigPrimitive(port_, status);
        dio_->setPortWatchdogObservers(cdio_->getWatchdogObservers(), status);
        iKDX3DIOSubsystem::tObservers pfiObservers;
        pfiObservers._insert(0, 1);
        pfiObservers.data()[0] = &last_;
        dio_->setPFIWatchdogObservers(pfiObservers, status);
        ASSERT_EQ(status.getCode(), 0);

        std::int32_t code = 0;
        pfi_ = nQXTEXHUN110::dynamicCast<tKDX3PFIImmedDigPrimitive>(dio_->getImmedDigPrimitives().data()[1], code);
        watchdog_ = dio_->getWatchdogPrimitive();
        handler_ = dio_->getWatchdogHandler();
        last_.port = port_;
        last_.pfi = pfi_;
        last_.cdo = cdo_;
        last_.watchdog = watchdog_;
    }
    void TearDown() override {
        delete dio_;
        delete cdio_;
        tWiredKDX3BusTest::TearDown();
    }

    // The lines as the immediate-digital supervisors and the correlated supervisor leave them.
    void setUpLines(tStatus2& status) {
        board_.lines().driveLines(0x04, 0x04);  // line 2's external level, seen only when it floats
        board_.lines().drivePFI(0x2, 0x0);
        port_->setLineDirection(kStaticLines, 1, status);
        port_->writeLines(kStaticLines, kStaticValues, status);
        port_->setSampleWidth(4, 0, 7, status);
        port_->setLineDirection(kCorrelatedLines, 7, status);
        pfi_->setLineDirection(kPFILines, 1, status);
        pfi_->writeLines(kPFILines, kPFIValues, status);
    }
    // The watchdog supervisor: handler in place, expiration states programmed and published, the
    // timer running.
    void startWatchdog(tStatus2& status) {
        handler_->install(status);
        handler_->enable(status);
        watchdog_->setTimeout(kTimeout, status);
        watchdog_->setExpirationStates(kEntries, 6, status);
        handler_->publishLineMasks(kEntries, 6, status);
        watchdog_->setRunning(true, status);
    }

    std::uint32_t pins() { return board_.lines().pins(); }
    std::uint32_t pfiPins() { return board_.lines().pfiPins(); }

    nQXVUX100::tGUID guid_;
    nQXKDX3R100::tPLLPrimitive pll_;
    tKDX3CDIOSubsystem* cdio_ = nullptr;
    tVexorDIOSubsystem* dio_ = nullptr;
    tKDX3ImmedDigPrimitive* port_ = nullptr;
    tKDX3PFIImmedDigPrimitive* pfi_ = nullptr;
    tKDX3CDOTimingControllerPrimitive* cdo_ = nullptr;
    nQXGYB000::iWatchdogPrim* watchdog_ = nullptr;
    tKDX3WatchdogInterruptHandler* handler_ = nullptr;
    tLastObserver last_;
};

TEST_F(tStaticDigitalEndToEnd, KicksWithinTheTimeoutKeepTheWatchdogAlive) {
    tStatus2 status;
    setUpLines(status);
    startWatchdog(status);
    for (int i = 0; i < 10; ++i) {
        qxbench::advanceClock((kTimeout - 1) * kCount);
        watchdog_->kick(status);
        qxbench::deliverPendingInterrupts();
    }
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(watchdog_->isExpired(status), 0u);
    EXPECT_FALSE(port_->isExpired());
    EXPECT_EQ(pins() & 0xFF, kStaticValues);
    EXPECT_TRUE(port_->writeLines(0x1, 0x1, status));
    EXPECT_EQ(status.getCode(), 0);
}

// Left alone the watchdog expires: the guarded pins take their safe levels or float, every observer
// knows before the watchdog answers that it expired, and the lines it guards refuse static writes,
// direction changes and correlated starts. The clearing tells the observers in order and gives the
// lines back; a line the expiry floated refuses writes until its direction is set again.
TEST_F(tStaticDigitalEndToEnd, AnUnkickedWatchdogTakesTheGuardedLinesUntilCleared) {
    tStatus2 status;
    setUpLines(status);
    startWatchdog(status);
    ASSERT_EQ(status.getCode(), 0);
    // The published PFI masks: action PFI 0 and 1, drive PFI 0.
    EXPECT_EQ(last_.events, (std::vector<std::string>{"masks 3 1"}));
    EXPECT_EQ(pins() & 0x10F, kStaticValues);
    EXPECT_EQ(pfiPins() & kPFILines, kPFIValues);
    last_.events.clear();

    qxbench::advanceClock(kTimeout * kCount);
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(last_.events, (std::vector<std::string>{"expired: port pfi cdo -"}));
    EXPECT_EQ(watchdog_->isExpired(status), 1u);
    EXPECT_EQ(pins() & 0x10F, 0x0Du) << "line 0 high, 1 low, 2 floating high, 3 kept, 8 low";
    EXPECT_EQ(pfiPins() & kPFILines, 0x1u) << "PFI 0 high, PFI 1 floating low";

    struct tRefusal {
        const char* name;
        std::function<void(tStatus2&)> run;
        std::int32_t code;
        const char* path;
        std::uint32_t line;
    } const refusals[] = {
        {"port write", [this](tStatus2& s) { port_->writeLines(0x01, 0, s); }, -200678, kPortPath, 187},
        {"port input", [this](tStatus2& s) { port_->setLineDirection(0x02, 0, s); }, -200712, kPortPath, 246},
        {"PFI write", [this](tStatus2& s) { pfi_->writeLines(0x01, 0, s); }, -200678, kPFIPath, 246},
        {"correlated start", [this](tStatus2& s) { cdo_->start(s); }, -200678,
         "source/qxkavp/kdx3/cdio/tKDX3CDOTimingControllerPrimitive", 68},
    };
    for (const tRefusal& r : refusals) {
        SCOPED_TRACE(r.name);
        tStatus2 refused;
        r.run(refused);
        expectReport(refused, r.code, r.path, r.line);
        refused.clear();
    }
    EXPECT_EQ(pins() & 0x10F, 0x0Du);
    EXPECT_TRUE(port_->writeLines(0x08, 0, status)) << "line 3 is not guarded";
    EXPECT_EQ(status.getCode(), 0);

    last_.events.clear();
    handler_->clearExpiration(status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(last_.events, (std::vector<std::string>{"cleared: - - - -"}));
    EXPECT_EQ(watchdog_->isExpired(status), 0u);
    EXPECT_FALSE(board_.watchdog().expired());
    EXPECT_EQ(pins() & 0x0F, 0x06u) << "the outputs drive their latch again; line 2 is an input now";

    EXPECT_TRUE(port_->writeLines(0x01, 0x01, status));
    EXPECT_EQ(pins() & 0x01, 0x01u);
    tStatus2 switched;
    EXPECT_FALSE(port_->writeLines(0x04, 0, switched));
    expectReport(switched, -201433, kPortPath, 198);
    switched.clear();
    EXPECT_FALSE(pfi_->writeLines(0x02, 0, switched));
    expectReport(switched, -201433, kPFIPath, 258);
    switched.clear();

    port_->setLineDirection(0x04, 1, status);
    EXPECT_TRUE(port_->writeLines(0x04, 0, status));
    EXPECT_EQ(pins() & 0x04, 0u);
    pfi_->setLineDirection(0x02, 1, status);
    EXPECT_TRUE(pfi_->writeLines(0x02, 0x02, status));
    EXPECT_EQ(pfiPins() & 0x02, 0x02u);
    EXPECT_EQ(status.getCode(), 0);
}

// The accessory's objects on the virtual link: the front-panel route puts the software clock on PFI
// 10, and a started transfer is busy until the link's status clears.
TEST_F(tStaticDigitalEndToEnd, TheAccessoryClockReachesPFI10AndATransferEndsOnTheClock) {
    tReserver portReserver, pfiReserver;
    tStatus2 status;
    iCommRoutingPrimitive& routing = *dio_->getCommRoutingPrimitive();
    routing.setPortReserver(&portReserver, status);
    routing.setPFIReserver(&pfiReserver, status);
    routing.connect(1, status);
    nQXHEJ100::iPRAX_SWTimingController& clock = *dio_->getSWTimingController();
    for (const std::uint32_t level : {1u, 0u, 1u}) {
        clock.setClock(level, status);
        EXPECT_EQ((pfiPins() >> 10) & 1u, level);
    }
    EXPECT_EQ(board_.prax().dioEnable(), 7u);
    EXPECT_EQ(board_.lines().direction() & 0x17u, 0x07u);

    nQXHEJ100::iPRAX_HWTimingController& engine = *dio_->getHWTimingController();
    engine.arm(status);
    engine.start(status);
    EXPECT_TRUE(engine.isBusy(status));
    qxbench::advanceClock(qxhw::tPRAXLink::kBusyNanoseconds / 2);
    EXPECT_TRUE(engine.isBusy(status));
    qxbench::advanceClock(qxhw::tPRAXLink::kBusyNanoseconds);
    EXPECT_FALSE(engine.isBusy(status));
    EXPECT_EQ(board_.prax().starts(), 1u);
    EXPECT_EQ(status.getCode(), 0);

    routing.disconnect(1, status);
    EXPECT_EQ(board_.lines().pfiDirection() & 0x400u, 0u);
    EXPECT_EQ(status.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
