// The input hardware-event notifier over a stand-in timing controller and the chip's FIFO: which
// events stop the acquisition on which bus kind and which code the observer gets, what add and remove
// observer register, an overflow without observer, and removal racing notifications on another thread.
#include "support/fakeInputTimingController.h"

#include "source/qxkavp/kdx3/input/tInputHardwareEventNotifier.h"
#include "source/qxkavp/kdx3/input/tKDX3InputFIFOPrimitive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tInputHardwareEventNotifier;
using nQXVEXOP100::tKDX3InputFIFOPrimitive;

constexpr std::int32_t kOverrunCode = -200019;
constexpr std::int32_t kScanOverrunCode = -201319;
constexpr std::int32_t kOverflowCode = -200361;

class tRecordingObserver : public nQXKDX3R100::iHardwareEventObserver {
public:
    void notifyError(std::int32_t code) override {
        std::lock_guard<std::mutex> guard(lock_);
        codes_.push_back(code);
    }
    void notifyStatus(std::int32_t) override { ADD_FAILURE() << "the notifier raises errors only"; }
    std::vector<std::int32_t> codes() const {
        std::lock_guard<std::mutex> guard(lock_);
        return codes_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::int32_t> codes_;
};

// A notifier over the fake controller, whose FIFO is the chip's (with no hardware behind it: the
// handler slots touch none), on a catalog row of the bus kind given.
class tNotifier : public ::testing::Test {
protected:
    explicit tNotifier(std::uint32_t busKind = nQXVEXORLP100::tBusCaps::kPlugIn) {
        bus_.busKind = busKind;
        caps_.bus = &bus_;
        controller_.fifo = &fifo_;
        controller_.overrunCode = kOverrunCode;
        controller_.scanOverrunCode = kScanOverrunCode;
    }

    nQXVEXORLP100::tBusCaps bus_{};
    nQXVEXORLP100::tDeviceCaps caps_{};
    tStatus2 unused_;
    tKDX3InputFIFOPrimitive fifo_{nullptr, nullptr, nullptr, unused_};
    tFakeInputTimingController controller_;
    tRecordingObserver observer_;
};

enum class tEvent { kOverflow, kOverrun, kScanOverrun, kPLL };

// The event as its source raises it: through the face the notifier registered, both halves.
void raise(tEvent event, tFakeInputTimingController& controller, tKDX3InputFIFOPrimitive& fifo,
           tInputHardwareEventNotifier& notifier) {
    switch (event) {
    case tEvent::kOverflow: {
        auto* handler = fifo.getOverflowResolver().getHandler();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->handlePrimary(0), 2u);
        handler->handleSecondary();
        break;
    }
    case tEvent::kOverrun: {
        auto* handler = controller.overrunHandler.load();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->handlePrimary(), 2u);
        handler->handleSecondary();
        break;
    }
    case tEvent::kScanOverrun: {
        auto* handler = controller.scanOverrunHandler.load();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->handlePrimary(), 2u);
        handler->handleSecondary();
        break;
    }
    case tEvent::kPLL: {
        // What the PLL observer adapter passes: a fresh status.
        tStatus2 fresh;
        notifier.handleError(fresh);
        break;
    }
    }
}

struct tBusCase {
    std::uint32_t busKind;
    tEvent event;
    bool stops;
    std::int32_t code;
};

// The case as a name ctest and a failure can show; printed as bytes it would carry the padding.
void PrintTo(const tBusCase& c, std::ostream* out) {
    *out << "bus kind " << c.busKind << ", event " << static_cast<int>(c.event);
}

class tNotifierBusKinds : public ::testing::TestWithParam<tBusCase> {};

// Bus kinds 4 and 9 never stop; 7 and 8 stop on the three interrupt errors. The PLL change stops
// nothing anywhere and hands on the status's code (0).
TEST_P(tNotifierBusKinds, StopsWhereTheBusAllowsAndHandsTheObserverTheEventsCode) {
    const tBusCase c = GetParam();
    nQXVEXORLP100::tBusCaps bus{};
    bus.busKind = c.busKind;
    nQXVEXORLP100::tDeviceCaps caps{};
    caps.bus = &bus;
    tStatus2 status;
    tKDX3InputFIFOPrimitive fifo(nullptr, nullptr, nullptr, status);
    tFakeInputTimingController controller;
    controller.fifo = &fifo;
    controller.overrunCode = kOverrunCode;
    controller.scanOverrunCode = kScanOverrunCode;
    tRecordingObserver observer;
    tInputHardwareEventNotifier notifier(&controller, &caps, status);
    notifier.addObserver(&observer, status);
    ASSERT_EQ(status.code, 0);

    raise(c.event, controller, fifo, notifier);

    EXPECT_EQ(controller.stops.load(), c.stops ? 1u : 0u);
    EXPECT_EQ(observer.codes(), std::vector<std::int32_t>{c.code});
    EXPECT_EQ(controller.reportWaitTimeout.load(), c.event == tEvent::kOverflow ? 1u : 0u);
    notifier.removeObserver(status);
}

std::vector<tBusCase> busCases() {
    std::vector<tBusCase> cases;
    for (std::uint32_t kind : {4u, 9u, 7u, 8u}) {
        const bool stopping = kind == 7 || kind == 8;
        cases.push_back({kind, tEvent::kOverflow, stopping, kOverflowCode});
        cases.push_back({kind, tEvent::kOverrun, stopping, kOverrunCode});
        cases.push_back({kind, tEvent::kScanOverrun, stopping, kScanOverrunCode});
        cases.push_back({kind, tEvent::kPLL, false, 0});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BusKindByEvent, tNotifierBusKinds, ::testing::ValuesIn(busCases()));

// Add observer makes the notifier the controller's overrun and scan-overrun handler and the FIFO's
// overflow handler; remove leaves all three null, and later events reach no observer.
TEST_F(tNotifier, AddRegistersItsFacesAndRemoveLeavesThemNull) {
    tStatus2 status;
    tInputHardwareEventNotifier notifier(&controller_, &caps_, status);
    EXPECT_EQ(controller_.overrunHandler.load(), nullptr);
    EXPECT_FALSE(fifo_.isHandlerSet());

    notifier.addObserver(&observer_, status);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(notifier.getObserver(), &observer_);
    EXPECT_EQ(controller_.overrunHandler.load(), notifier.overrunFace());
    EXPECT_EQ(controller_.scanOverrunHandler.load(), notifier.scanOverrunFace());
    EXPECT_EQ(fifo_.getOverflowResolver().getHandler(), notifier.overflowFace());
    EXPECT_TRUE(fifo_.isHandlerSet());

    notifier.removeObserver(status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(notifier.getObserver(), nullptr);
    EXPECT_EQ(controller_.overrunHandler.load(), nullptr);
    EXPECT_EQ(controller_.scanOverrunHandler.load(), nullptr);
    EXPECT_EQ(fifo_.getOverflowResolver().getHandler(), nullptr);
    EXPECT_FALSE(fifo_.isHandlerSet());

    notifier.overrunFace()->handleSecondary();
    notifier.overflowFace()->handleSecondary();
    EXPECT_TRUE(observer_.codes().empty());

    // Under an error neither registers nor unregisters anything.
    tStatus2 failed;
    failed.code = -1;
    notifier.addObserver(&observer_, failed);
    EXPECT_EQ(notifier.getObserver(), nullptr);
    EXPECT_EQ(controller_.overrunHandler.load(), nullptr);
}

// An overflow without an observer (the board FPGA's resolver calls the face directly) still stops
// the acquisition and makes the next wait for the start that sees none report.
TEST_F(tNotifier, AnOverflowWithoutObserverStillStopsAndSetsReportWaitTimeout) {
    tStatus2 status;
    tInputHardwareEventNotifier notifier(&controller_, &caps_, status);
    notifier.overflowFace()->handleSecondary();
    EXPECT_EQ(controller_.stops.load(), 1u);
    EXPECT_EQ(controller_.reportWaitTimeout.load(), 1u);
}

// A notifier still registered when it goes away takes its faces back from the controller and FIFO.
TEST_F(tNotifier, DestroyingARegisteredNotifierUnregistersIt) {
    {
        tStatus2 status;
        tInputHardwareEventNotifier notifier(&controller_, &caps_, status);
        notifier.addObserver(&observer_, status);
        ASSERT_NE(controller_.overrunHandler.load(), nullptr);
    }
    EXPECT_EQ(controller_.overrunHandler.load(), nullptr);
    EXPECT_EQ(controller_.scanOverrunHandler.load(), nullptr);
    EXPECT_FALSE(fifo_.isHandlerSet());
}

// An observer that stays a while in each notification and notes every call that is still running,
// or that starts, once its removal has returned.
class tSlowObserver : public nQXKDX3R100::iHardwareEventObserver {
public:
    void notifyError(std::int32_t) override {
        inside.fetch_add(1);
        if (removed.load()) late.fetch_add(1);
        for (int i = 0; i < 50; ++i) std::this_thread::yield();
        if (removed.load()) late.fetch_add(1);
        inside.fetch_sub(1);
        calls.fetch_add(1);
    }
    void notifyStatus(std::int32_t) override {}

    std::atomic<int> inside{0};
    std::atomic<bool> removed{false};
    std::atomic<int> late{0};
    std::atomic<int> calls{0};
};

// Remove observer returns only when no notification in progress can reach the observer: one thread
// raises overruns and PLL changes without pause while the test adds and removes observers.
TEST_F(tNotifier, RemoveObserverWaitsForNotificationsInProgress) {
    tStatus2 status;
    tInputHardwareEventNotifier notifier(&controller_, &caps_, status);
    std::atomic<bool> done{false};
    std::thread source([&] {
        while (!done.load()) {
            notifier.overrunFace()->handleSecondary();
            tStatus2 fresh;
            notifier.handleError(fresh);
        }
    });
    for (int round = 0; round < 200; ++round) {
        tSlowObserver observer;
        notifier.addObserver(&observer, status);
        while (observer.calls.load() == 0) std::this_thread::yield();
        notifier.removeObserver(status);
        EXPECT_EQ(observer.inside.load(), 0) << "round " << round;
        observer.removed.store(true);
        // Give a straggler the time to show itself before the observer goes away.
        for (int i = 0; i < 20; ++i) std::this_thread::yield();
        EXPECT_EQ(observer.late.load(), 0) << "round " << round;
    }
    done.store(true);
    source.join();
    EXPECT_EQ(status.code, 0);
}

// Without a controller the observer is only kept; a remove handed an error keeps it, and the faces
// the add registered stay in the controller.
TEST_F(tNotifier, WithoutAControllerOnlyTheObserverIsKeptAndAFailedRemoveKeepsIt) {
    tStatus2 status;
    tInputHardwareEventNotifier lone(nullptr, &caps_, status);
    lone.addObserver(&observer_, status);
    EXPECT_EQ(lone.getObserver(), &observer_);
    lone.removeObserver(status);
    EXPECT_EQ(lone.getObserver(), nullptr);
    EXPECT_EQ(status.code, 0);

    tInputHardwareEventNotifier notifier(&controller_, &caps_, status);
    notifier.addObserver(&observer_, status);
    tStatus2 failed;
    failed.code = -1;
    notifier.removeObserver(failed);
    EXPECT_EQ(failed.code, -1);
    EXPECT_EQ(notifier.getObserver(), &observer_);
    EXPECT_EQ(controller_.overrunHandler.load(), notifier.overrunFace());
    notifier.removeObserver(status);
    EXPECT_EQ(controller_.overrunHandler.load(), nullptr);
    EXPECT_EQ(status.code, 0);
}

// Without a controller there is nothing to check an overrun against: the observer hears no error code.
TEST_F(tNotifier, WithoutAControllerOverrunsCarryNoCode) {
    tStatus2 status;
    tInputHardwareEventNotifier lone(nullptr, &caps_, status);
    lone.addObserver(&observer_, status);
    lone.overrunFace()->handleSecondary();
    lone.scanOverrunFace()->handleSecondary();
    EXPECT_EQ(observer_.codes(), (std::vector<std::int32_t>{0, 0}));
    lone.removeObserver(status);
    EXPECT_EQ(status.code, 0);
}

}  // namespace
}  // namespace qxtest
