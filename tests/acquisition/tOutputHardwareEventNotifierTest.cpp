// The output hardware-event notifier over a stand-in output timing controller and FIFO: the code a
// FIFO error hands the observer from the status bits, and where it stops the engine, per bus kind;
// what attach registers as the settings ask, a second attach that changes nothing, a failing attach
// that takes its steps back; the terminal-count and generic-error relays; and detach racing
// notifications on another thread.
#include "support/fakeOutputFIFO.h"
#include "support/fakeOutputTimingController.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/output/tOutputHardwareEventNotifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tOutputHardwareEventNotifier;

constexpr std::int32_t kAOCode = -200018;
constexpr std::int32_t kDOCode = -200716;
const tReport kSecondAttach{-50150, "source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive", 598};

class tRecordingObserver : public nQXKDX3R100::iHardwareEventObserver {
public:
    void notifyError(std::int32_t code) override {
        std::lock_guard<std::mutex> guard(lock_);
        events_.push_back(std::to_string(code));
    }
    void notifyStatus(std::int32_t) override { ADD_FAILURE() << "the notifier raises no status events"; }
    void notifyTerminalCount() override {
        std::lock_guard<std::mutex> guard(lock_);
        events_.push_back("terminal count");
    }
    std::vector<std::string> events() const {
        std::lock_guard<std::mutex> guard(lock_);
        return events_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> events_;
};

// A notifier over the fake controller, whose FIFO is the fake FIFO, on a catalog row of the bus kind
// given.
struct tRig {
    explicit tRig(std::uint32_t busKind = 7) {
        bus.busKind = busKind;
        caps.bus = &bus;
        controller.fifo = &fifo;
    }
    nQXVEXORLP100::tBusCaps bus{};
    nQXVEXORLP100::tDeviceCaps caps{};
    tFakeOutputFIFO fifo;
    tFakeOutputTimingController controller;
    tOutputHardwareEventNotifier notifier{&controller, &caps};
    tRecordingObserver observer;
};

// The FIFO error as the FIFO's resolver raises it: both halves of the handler the FIFO was given.
void raiseFIFOError(tRig& rig) {
    auto* handler = rig.fifo.errorHandler.load();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->handlePrimary(0), 2u);
    handler->handleSecondary();
}

struct tCodeCase {
    bool bit26;
    bool bit25;
    std::int32_t blockCode;
    std::uint32_t busKind;
    std::int32_t expected;
};

// The case as a name ctest and a failure can show; printed as bytes it would carry the padding.
void PrintTo(const tCodeCase& c, std::ostream* out) {
    *out << "bit 26 " << c.bit26 << ", bit 25 " << c.bit25 << ", block code " << c.blockCode << ", bus kind "
         << c.busKind;
}

class tNotifierCodes : public ::testing::TestWithParam<tCodeCase> {};

// Bit 26 set: -200621; bits 26 and 25 clear: -50152; bit 26 clear and 25 set: the block's code (AO or
// DO). Bus kinds 7 and 8 stop the engine before the observer hears of it; 4 and 9 never stop.
TEST_P(tNotifierCodes, AFIFOErrorHandsTheStatusBitsCodeAndStopsWhereTheBusAllows) {
    const tCodeCase c = GetParam();
    tRig rig(c.busKind);
    rig.fifo.bit26 = c.bit26;
    rig.controller.statusBit25 = c.bit25;
    rig.controller.statusBit25Code = c.blockCode;
    rig.controller.fifoErrorEvents = true;
    tStatus2 status;
    rig.notifier.addObserver(&rig.observer, status);
    ASSERT_EQ(reportOf(status), kClean);
    rig.controller.clearCalls();

    raiseFIFOError(rig);

    const bool stops = c.busKind == 7 || c.busKind == 8;
    EXPECT_EQ(rig.controller.stops.load(), stops ? 1u : 0u);
    EXPECT_EQ(rig.observer.events(), std::vector<std::string>{std::to_string(c.expected)});
    // Bit 25 is asked only when bit 26 is clear; the stop comes before the observer is told.
    std::vector<std::string> expected;
    if (!c.bit26) expected.push_back("readStatusBit25");
    if (stops) expected.push_back("stop");
    EXPECT_EQ(rig.controller.calls(), expected);
    rig.notifier.removeObserver(status);
}

std::vector<tCodeCase> codeCases() {
    std::vector<tCodeCase> cases;
    for (std::uint32_t bus : {4u, 9u, 7u, 8u}) {
        for (std::int32_t block : {kAOCode, kDOCode}) {
            cases.push_back({true, false, block, bus, -200621});
            cases.push_back({true, true, block, bus, -200621});
            cases.push_back({false, false, block, bus, -50152});
            cases.push_back({false, true, block, bus, block});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(StatusBitsByBusKind, tNotifierCodes, ::testing::ValuesIn(codeCases()));

struct tAttachCase {
    bool bufferCount;
    bool fifoError;
    std::vector<std::string> attach;
    std::vector<std::string> detach;
};

// What attach registers and detach takes back, for each answer of the controller's two questions:
// the generic and second error handlers always, the terminal-count handler and the FIFO's error
// handler as the settings want them.
TEST(tOutputHardwareEventNotifier, AttachRegistersWhatTheSettingsWantAndDetachTakesItBack) {
    const tAttachCase cases[] = {
        {false,
         false,
         {"setSecondErrorHandler", "setGenericErrorHandler"},
         {"clearSecondErrorHandler", "clearGenericErrorHandler"}},
        {true,
         false,
         {"setBC_TCHandler", "setSecondErrorHandler", "setGenericErrorHandler"},
         {"clearSecondErrorHandler", "clearGenericErrorHandler", "clearBC_TCHandler"}},
        {false,
         true,
         {"setSecondErrorHandler", "setGenericErrorHandler"},
         {"clearSecondErrorHandler", "clearGenericErrorHandler"}},
        {true,
         true,
         {"setBC_TCHandler", "setSecondErrorHandler", "setGenericErrorHandler"},
         {"clearSecondErrorHandler", "clearGenericErrorHandler", "clearBC_TCHandler"}},
    };
    for (const tAttachCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "buffer count " << c.bufferCount << ", FIFO error " << c.fifoError);
        tRig rig;
        rig.controller.bufferCountEvents = c.bufferCount;
        rig.controller.fifoErrorEvents = c.fifoError;
        tStatus2 status;
        rig.notifier.addObserver(&rig.observer, status);
        ASSERT_EQ(reportOf(status), kClean);
        EXPECT_EQ(rig.controller.calls(), c.attach);
        EXPECT_EQ(rig.notifier.getObserver(), &rig.observer);
        EXPECT_EQ(rig.controller.genericErrorHandler.load(), rig.notifier.genericErrorFace());
        EXPECT_EQ(rig.controller.secondErrorHandler.load(), rig.notifier.genericErrorFace());
        EXPECT_EQ(rig.controller.bcHandler.load(), c.bufferCount ? rig.notifier.terminalCountFace() : nullptr);
        EXPECT_EQ(rig.fifo.errorHandler.load(), c.fifoError ? rig.notifier.fifoErrorFace() : nullptr);

        // The settings change in between: detach still takes back what attach registered.
        rig.controller.bufferCountEvents = !c.bufferCount;
        rig.controller.fifoErrorEvents = !c.fifoError;
        rig.controller.clearCalls();
        rig.notifier.removeObserver(status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(rig.controller.calls(), c.detach);
        const std::vector<std::string> fifoCalls =
            c.fifoError ? std::vector<std::string>{"setErrorHandler", "clearErrorHandler"}
                        : std::vector<std::string>{};
        EXPECT_EQ(rig.fifo.recorded(), fifoCalls);
        EXPECT_EQ(rig.notifier.getObserver(), nullptr);
        EXPECT_EQ(rig.controller.genericErrorHandler.load(), nullptr);
        EXPECT_EQ(rig.controller.secondErrorHandler.load(), nullptr);
        EXPECT_EQ(rig.controller.bcHandler.load(), nullptr);
        EXPECT_EQ(rig.fifo.errorHandler.load(), nullptr);
    }
}

// A second attach without detach reports -50150 (as the controller refuses a second error handler)
// and leaves the first observer and every handler in place; events still reach the first observer.
// An attach under an error, or a detach without attach, touches nothing.
TEST(tOutputHardwareEventNotifier, ASecondAttachIsRefusedAndChangesNothing) {
    tRig rig;
    rig.controller.bufferCountEvents = true;
    rig.controller.fifoErrorEvents = true;
    tStatus2 status;
    rig.notifier.addObserver(&rig.observer, status);
    ASSERT_EQ(reportOf(status), kClean);
    rig.controller.clearCalls();

    tRecordingObserver second;
    tStatus2 again;
    rig.notifier.addObserver(&second, again);
    EXPECT_EQ(reportOf(again), kSecondAttach);
    EXPECT_TRUE(rig.controller.calls().empty());
    EXPECT_EQ(rig.notifier.getObserver(), &rig.observer);
    EXPECT_EQ(rig.controller.bcHandler.load(), rig.notifier.terminalCountFace());
    EXPECT_EQ(rig.fifo.errorHandler.load(), rig.notifier.fifoErrorFace());
    rig.controller.bcHandler.load()->handleSecondary();
    EXPECT_EQ(rig.observer.events(), std::vector<std::string>{"terminal count"});
    EXPECT_TRUE(second.events().empty());

    rig.notifier.removeObserver(status);
    rig.controller.clearCalls();
    rig.notifier.removeObserver(status);
    tStatus2 failed;
    failed.code = -1;
    rig.notifier.addObserver(&second, failed);
    EXPECT_TRUE(rig.controller.calls().empty());
    EXPECT_EQ(rig.notifier.getObserver(), nullptr);
    EXPECT_EQ(reportOf(status), kClean);
}

// The controller refuses the second error handler (another user holds it): attach takes back the
// terminal-count handler it had set and keeps no observer, and leaves the other user's handler.
TEST(tOutputHardwareEventNotifier, AFailingAttachTakesItsStepsBack) {
    tRig rig;
    rig.controller.bufferCountEvents = true;
    rig.controller.fifoErrorEvents = true;
    struct tOther : nQXVEXOP100::iGenericErrorHandler {
        void handleError(tStatus2&) override {}
    } otherHandler;
    nQXVEXOP100::iGenericErrorHandler* const other = &otherHandler;
    rig.controller.secondErrorHandler = other;
    tStatus2 status;
    rig.notifier.addObserver(&rig.observer, status);
    EXPECT_EQ(reportOf(status), kSecondAttach);
    EXPECT_EQ(rig.controller.calls(),
              (std::vector<std::string>{"setBC_TCHandler", "setSecondErrorHandler", "clearBC_TCHandler"}));
    EXPECT_EQ(rig.notifier.getObserver(), nullptr);
    EXPECT_EQ(rig.controller.bcHandler.load(), nullptr);
    EXPECT_EQ(rig.controller.secondErrorHandler.load(), other);
    EXPECT_EQ(rig.fifo.errorHandler.load(), nullptr);

    // Nothing is attached, so a later attach goes ahead once the other user let go.
    rig.controller.secondErrorHandler = nullptr;
    tStatus2 retry;
    rig.notifier.addObserver(&rig.observer, retry);
    EXPECT_EQ(reportOf(retry), kClean);
    EXPECT_EQ(rig.notifier.getObserver(), &rig.observer);
    rig.notifier.removeObserver(retry);
}

// FIFO-error events wanted from a controller without a FIFO: -50004, and the two error handlers
// attach had set are taken back; no observer is kept.
TEST(tOutputHardwareEventNotifier, AnAttachThatFindsNoFIFOTakesItsHandlersBack) {
    tRig rig;
    rig.controller.fifo = nullptr;
    rig.controller.fifoErrorEvents = true;
    tStatus2 status;
    rig.notifier.addObserver(&rig.observer, status);
    EXPECT_EQ(reportOf(status), (tReport{-50004, "source/qxkavp/kdx3/output/tOutputHardwareEventNotifier", 71}));
    EXPECT_EQ(rig.controller.calls(),
              (std::vector<std::string>{"setSecondErrorHandler", "setGenericErrorHandler", "clearSecondErrorHandler",
                                        "clearGenericErrorHandler"}));
    EXPECT_EQ(rig.notifier.getObserver(), nullptr);
    EXPECT_EQ(rig.controller.genericErrorHandler.load(), nullptr);
    EXPECT_EQ(rig.controller.secondErrorHandler.load(), nullptr);
    EXPECT_TRUE(rig.fifo.recorded().empty());
}

// A notifier without a controller only holds its observer: attach keeps it (a second one is refused),
// detach lets it go, and no handler is set anywhere.
TEST(tOutputHardwareEventNotifier, WithoutAControllerAttachOnlyKeepsTheObserver) {
    tOutputHardwareEventNotifier notifier(nullptr, nullptr);
    tRecordingObserver observer;
    tStatus2 status;
    notifier.addObserver(&observer, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(notifier.getObserver(), &observer);
    tRecordingObserver second;
    tStatus2 again;
    notifier.addObserver(&second, again);
    EXPECT_EQ(reportOf(again), kSecondAttach);
    EXPECT_EQ(notifier.getObserver(), &observer);
    notifier.terminalCountFace()->handleSecondary();
    EXPECT_EQ(observer.events(), std::vector<std::string>{"terminal count"});
    notifier.removeObserver(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(notifier.getObserver(), nullptr);
    tStatus2 retry;
    notifier.addObserver(&second, retry);
    EXPECT_EQ(reportOf(retry), kClean) << "detached: a new attach goes ahead";
    notifier.removeObserver(retry);
}

// The terminal count and a generic error (a PLL change passes a fresh status: code 0) reach the
// observer as they are and stop nothing; without an observer they do nothing at all.
TEST(tOutputHardwareEventNotifier, TerminalCountAndGenericErrorsReachTheObserverOnly) {
    tRig rig;
    rig.notifier.terminalCountFace()->handleSecondary();
    tStatus2 fresh;
    rig.notifier.genericErrorFace()->handleError(fresh);
    EXPECT_EQ(rig.notifier.terminalCountFace()->handlePrimary(), 2u);
    EXPECT_TRUE(rig.observer.events().empty());

    tStatus2 status;
    rig.controller.bufferCountEvents = true;
    rig.notifier.addObserver(&rig.observer, status);
    rig.controller.bcHandler.load()->handleSecondary();
    rig.controller.genericErrorHandler.load()->handleError(fresh);
    tStatus2 pll;
    pll.code = -89123;
    rig.controller.secondErrorHandler.load()->handleError(pll);
    EXPECT_EQ(rig.observer.events(), (std::vector<std::string>{"terminal count", "0", "-89123"}));
    EXPECT_EQ(rig.controller.stops.load(), 0u);
    rig.notifier.removeObserver(status);
}

// A notifier still attached when it goes away takes its handlers back.
TEST(tOutputHardwareEventNotifier, DestroyingAnAttachedNotifierDetachesIt) {
    nQXVEXORLP100::tBusCaps bus{};
    nQXVEXORLP100::tDeviceCaps caps{};
    caps.bus = &bus;
    tFakeOutputFIFO fifo;
    tFakeOutputTimingController controller;
    controller.fifo = &fifo;
    controller.fifoErrorEvents = true;
    tRecordingObserver observer;
    {
        tOutputHardwareEventNotifier notifier(&controller, &caps);
        tStatus2 status;
        notifier.addObserver(&observer, status);
        ASSERT_NE(fifo.errorHandler.load(), nullptr);
    }
    EXPECT_EQ(fifo.errorHandler.load(), nullptr);
    EXPECT_EQ(controller.genericErrorHandler.load(), nullptr);
    EXPECT_EQ(controller.secondErrorHandler.load(), nullptr);
}

// An observer that stays a while in each notification and notes every call still running, or
// starting, once its detach has returned.
class tSlowObserver : public nQXKDX3R100::iHardwareEventObserver {
public:
    void notifyError(std::int32_t) override { visit(); }
    void notifyStatus(std::int32_t) override {}
    void notifyTerminalCount() override { visit(); }

    std::atomic<int> inside{0};
    std::atomic<bool> removed{false};
    std::atomic<int> late{0};
    std::atomic<int> calls{0};

private:
    void visit() {
        inside.fetch_add(1);
        if (removed.load()) late.fetch_add(1);
        for (int i = 0; i < 50; ++i) std::this_thread::yield();
        if (removed.load()) late.fetch_add(1);
        inside.fetch_sub(1);
        calls.fetch_add(1);
    }
};

// Detach returns only when no notification in progress can reach the observer: one thread raises
// FIFO errors, terminal counts and generic errors without pause (through the faces, as the
// dispatcher's handlers stay registered) while the test attaches and detaches observers.
TEST(tOutputHardwareEventNotifier, DetachWaitsForNotificationsInProgress) {
    tRig rig(4);
    rig.controller.bufferCountEvents = true;
    rig.controller.fifoErrorEvents = true;
    tStatus2 status;
    std::atomic<bool> done{false};
    std::thread source([&] {
        while (!done.load()) {
            rig.notifier.fifoErrorFace()->handleSecondary();
            rig.notifier.terminalCountFace()->handleSecondary();
            tStatus2 fresh;
            rig.notifier.genericErrorFace()->handleError(fresh);
        }
    });
    for (int round = 0; round < 200; ++round) {
        tSlowObserver observer;
        rig.notifier.addObserver(&observer, status);
        while (observer.calls.load() == 0) std::this_thread::yield();
        rig.notifier.removeObserver(status);
        EXPECT_EQ(observer.inside.load(), 0) << "round " << round;
        observer.removed.store(true);
        // Give a straggler the time to show itself before the observer goes away.
        for (int i = 0; i < 20; ++i) std::this_thread::yield();
        EXPECT_EQ(observer.late.load(), 0) << "round " << round;
    }
    done.store(true);
    source.join();
    EXPECT_EQ(reportOf(status), kClean);
}

// A notifier without a controller takes a FIFO error without reaching anything.
TEST(tOutputNotifierWithoutController, AFIFOErrorReachesNothing) {
    tRecordingObserver observer;
    tOutputHardwareEventNotifier notifier(nullptr, nullptr);
    notifier.fifoErrorFace()->handleSecondary();
    EXPECT_TRUE(observer.events().empty());
}

// The FIFO fails to read its status bit 26: the error stays with the reads, the engine is still
// stopped where the bus allows it (the stop runs on a fresh status) and the observer hears the code
// bit 25 gives (a read under an error answers set); a FIFO error is never lost to a failed read.
TEST(tOutputHardwareEventNotifier, AFailedStatusReadStillStopsTheEngine) {
    for (std::uint32_t bus : {7u, 8u, 4u}) {
        SCOPED_TRACE(testing::Message() << "bus kind " << bus);
        tRig rig(bus);
        rig.controller.fifoErrorEvents = true;
        tStatus2 status;
        rig.notifier.addObserver(&rig.observer, status);
        ASSERT_EQ(reportOf(status), kClean);
        rig.controller.clearCalls();
        rig.fifo.failOn("bit26", -50150);

        raiseFIFOError(rig);

        const bool stops = bus != 4;
        EXPECT_EQ(rig.controller.stops.load(), stops ? 1u : 0u);
        EXPECT_EQ(rig.controller.calls(), stops ? std::vector<std::string>{"stop"} : std::vector<std::string>{});
        EXPECT_EQ(rig.observer.events(), std::vector<std::string>{std::to_string(kAOCode)});
        rig.notifier.removeObserver(status);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

// Detach takes its handlers back on a status of its own and hands its error to the caller: a FIFO
// that refuses to let go of the error handler is reported, and the notifier is detached all the same.
TEST(tOutputHardwareEventNotifier, ADetachWhoseFIFORefusesReportsItsError) {
    tRig rig;
    rig.controller.fifoErrorEvents = true;
    tStatus2 status;
    rig.notifier.addObserver(&rig.observer, status);
    ASSERT_EQ(reportOf(status), kClean);
    rig.fifo.failOn("clearErrorHandler", -50150);
    rig.notifier.removeObserver(status);
    EXPECT_EQ(reportOf(status), (tReport{-50150, "support/fakeOutputFIFO", 1}));
    EXPECT_EQ(rig.fifo.recorded(), (std::vector<std::string>{"setErrorHandler", "clearErrorHandler"}));
    EXPECT_EQ(rig.notifier.getObserver(), nullptr);
}

}  // namespace
}  // namespace qxtest
