// The analog-output single-point primitive over the chip-level controller on the virtual board's AO
// block and status-push group 1, coupled to a recording timing controller and FIFO and to the
// controller's hardware-event notifier: the update check, the channel table its commit builds, the
// couplings of its life cycle, the write path and the hardware errors that end a write or a wait.
// The correlated-DO class shares the base; its own write is checked at the end.
#include "source/qxkavp/kdx3/ao/tKDX3AO_HWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/cdio/tKDX3DO_HWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/output/tOutputHardwareEventNotifier.h"

#include "broker/objectHelpers.h"

#include "support/awaitBlockedWaiters.h"
#include "support/brokerObject.h"
#include "support/tForwardingAccessor.h"
#include "support/fakeOutputFIFO.h"
#include "support/fakeOutputTimingController.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tHWTSPBoard.h"
#include "support/tLoadedModuleTest.h"
#include "support/tRegisterAccess.h"

#include "qxkdx3/tKDX3AOHelper.h"

#include <qx/bench/executionLevel.h>
#include <qx/hw/outputTimer.h>
#include <qx/ven/iSoftwareEventSink.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive;
using tConfig = nQXVEXOR100::tOutputHWTSPControllerConfig;
using tCalls = std::vector<std::string>;

constexpr const char* kBase = "source/qxkavp/kdx3/output/tKDX3OutputHWTSPControllerPrimitive";
constexpr const char* kAOFile = "source/qxkavp/kdx3/ao/tKDX3AO_HWTSPControllerPrimitive";
constexpr const char* kController = "qxkdx3/tDrevokOutputHWTSPController";
constexpr std::uint64_t kMillisecond = 1000000;
constexpr std::uint32_t kAOGroup = tKDX3AO_HWTSPControllerPrimitive::kStatusPushGroup;

// Out-timer registers, from the AO block's base.
constexpr std::uint64_t kOutTimer = 0x70;
constexpr std::uint64_t kInterrupt1 = kOutTimer + 0x28;
constexpr std::uint64_t kPushingEnable = kOutTimer + 0x30;

// A report as a case table states it (no strings in the table itself).
struct tExpect {
    std::int32_t code;
    const char* file;
    std::uint32_t line;
};
constexpr tExpect kNone{0, "", 0};
tReport asReport(const tExpect& e) { return {e.code, e.file, e.line}; }

tConfig settings(std::int32_t waitMode, std::vector<std::uint32_t> channels = {0, 1}, std::uint32_t lateStart = 100,
                 std::uint32_t lateAsWarning = 0) {
    tConfig config;
    config.updateWaitMode = waitMode;
    config.lateCheckStart = lateStart;
    config.lateAsWarning = lateAsWarning;
    for (std::uint32_t channel : channels) config.channelOrder.append(channel);
    return config;
}

class tAOHWTSP : public tHWTSPBoard {
protected:
    static constexpr std::uint64_t kAOBase = kKdx3Base + 0x400;

    void SetUp() override {
        tHWTSPBoard::SetUp();
        ao_ = std::make_unique<nQXKDX3100::tAO>(&aoAccessor_, nullptr);
        aoHelper_ = std::make_unique<nQXKDX3100::tKDX3AOHelper>(ao_.get());
        notifier_ = std::make_unique<nQXVEXOP100::tOutputHardwareEventNotifier>(&timing_, nullptr);
        timing_.fifo = &fifo_;
        timing_.notifier = notifier_.get();
        // Each update pushes the group (its entry names KDX3 offset 0, which holds the pushed
        // value) and raises the update interrupt for the handler the timing controller holds.
        timer_.onUpdate([this] {
            endpoint_.pushGroup(kAOGroup);
            qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
            if (auto* handler = timing_.updateHandler.load()) {
                handler->handlePrimary();
                handler->handleSecondary();
            }
        });
    }
    void TearDown() override {
        timer_.setUpdatePeriod(0);
        drop();
        notifier_.reset();
        aoHelper_.reset();
        ao_.reset();
        tHWTSPBoard::TearDown();
    }

    // The supervisor's teardown of the primitive a case built, so that the next one finds its group
    // idle.
    void drop() {
        if (!primitive_) return;
        tStatus2 stop;
        primitive_->stop(stop);
        tStatus2 uncommit;
        primitive_->uncommit(uncommit);
        primitive_.reset();
    }
    tKDX3AO_HWTSPControllerPrimitive& build(tStatus2& status) {
        drop();
        primitive_ = newObject<tKDX3AO_HWTSPControllerPrimitive>(&timing_, &ao_->OutTimer, ao_.get(),
                                                                 statusPush_.get(), status);
        EXPECT_NE(primitive_, nullptr);
        return *primitive_;
    }
    // The supervisor's order up to a started primitive.
    tKDX3AO_HWTSPControllerPrimitive& running(const tConfig& config) {
        tStatus2 status;
        auto& p = build(status);
        p.setSettings(config, status);
        p.setTimeout(20, status);
        p.setEventSink(&events_, status);
        p.commit(status);
        p.start(status);
        EXPECT_EQ(status.getCode(), 0);
        timing_.clearCalls();
        return p;
    }
    // Updates of the timer every period while it is armed.
    void clockUpdates(std::uint64_t period) {
        tStatus2 status;
        timer_.setUpdatePeriod(period);
        aoHelper_->outTimer.arm(status);
        ASSERT_EQ(status.getCode(), 0);
    }
    // The value the next push of the group carries, and that push.
    void pushValue(std::uint32_t value) {
        bar_.poke32(kKdx3Base, value);
        endpoint_.pushGroup(kAOGroup);
    }
    // The AO block's accesses of a run, as offsets from its base.
    tAccessLog aoAccesses(const std::function<void()>& run) {
        qxbench::startAccessLog();
        run();
        return accessesIn(qxbench::stopAccessLog(), at(kAOBase), 0xAC);
    }
    // The calls of the timing controller and FIFO that the primitive itself makes.
    tCalls ownCalls() const {
        static const tCalls mine{"disableUpdateInterrupt", "enableUpdateInterrupt", "setUpdateHandler",
                                 "clearUpdateHandler"};
        tCalls out;
        for (const std::string& call : timing_.calls())
            if (std::find(mine.begin(), mine.end(), call) != mine.end()) out.push_back(call);
        for (const std::string& call : fifo_.recorded()) out.push_back("fifo " + call);
        return out;
    }
    void clearCalls() {
        timing_.clearCalls();
        fifo_.calls.clear();
    }
    // A hardware error as the notifier hands it on: the controller's generic error handler, at
    // deferred level.
    void raiseGenericError(std::int32_t code) {
        qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
        tStatus2 error;
        error.setCode(code, "qxtest", "pll", 1);
        nQXVEXOP100::iGenericErrorHandler* handler = timing_.genericErrorHandler.load();
        ASSERT_NE(handler, nullptr);
        handler->handleError(error);
    }

    nQXKDX3100::tDrevokKDX3BusAccessor aoAccessor_{at(kAOBase), 0xAC, 0x58, nullptr};
    qxhw::tOutputTimer timer_{bar_, kAOBase + kOutTimer};
    std::unique_ptr<nQXKDX3100::tAO> ao_;
    std::unique_ptr<nQXKDX3100::tKDX3AOHelper> aoHelper_;
    tFakeOutputTimingController timing_;
    tFakeOutputFIFO fifo_;
    std::unique_ptr<nQXVEXOP100::tOutputHardwareEventNotifier> notifier_;
    nQXVEN110::tSoftwareEventSink events_;
    tObjectPointer<tKDX3AO_HWTSPControllerPrimitive> primitive_;
};

INSTANTIATE_TEST_SUITE_P(Memory, tAOHWTSP, testing::Values(tDeviceMemory::kDirect, tDeviceMemory::kBounced),
                         deviceMemoryName);

// The update check over a pushed value: bit 2 a late update, bit 3 a missed one, each acknowledged in
// Interrupt1 whenever it is seen, and reported only once more updates than the late threshold (2)
// were counted; warnings only on a success status, nothing over an error.
TEST_P(tAOHWTSP, CheckUpdateStatus) {
    struct tCase {
        std::uint32_t pushed;
        std::uint32_t counted;
        std::uint32_t asWarning;
        std::int32_t incoming;
        tExpect expected;
        std::vector<std::uint32_t> acknowledged;
    };
    const tCase cases[] = {
        {0x0, 3, 0, 0, kNone, {}},
        {0x4, 3, 0, 0, {-200748, kController, 64}, {0x10000}},
        {0x4, 2, 0, 0, kNone, {0x10000}},
        {0x4, 3, 1, 0, {200033, kController, 60}, {0x10000}},
        {0x4, 3, 1, 5, {5, "qxtest", 1}, {0x10000}},
        {0x4, 3, 0, 5, {-200748, kController, 64}, {0x10000}},
        {0x4, 3, 1, -5, {-5, "qxtest", 1}, {}},
        {0x8, 3, 0, 0, {-209801, kController, 64}, {0x20000000}},
        {0x8, 3, 1, 0, {209801, kController, 60}, {0x20000000}},
        {0x8, 2, 1, 0, kNone, {0x20000000}},
        {0xC, 3, 0, 0, {-200748, kController, 64}, {0x10000}},
        {0xC, 3, 1, 0, {200033, kController, 60}, {0x10000, 0x20000000}},
        {0xC, 2, 0, 0, kNone, {0x10000, 0x20000000}},
        {0xFFFFFFF3, 3, 0, 0, kNone, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pushed << std::dec << " counted " << c.counted << " warning "
                                        << c.asWarning << " incoming " << c.incoming);
        auto& p = running(settings(1, {0}, 2, c.asWarning));
        tStatus2 status;
        for (std::uint32_t i = 0; i < c.counted; ++i) p.getController()->readPushedValue(status);
        if (c.incoming != 0) status.setCode(c.incoming, "qxtest", "qxtest", 1);
        const tAccessLog log = aoAccesses([&] { p.checkUpdateStatus(c.pushed, status); });
        EXPECT_EQ(reportOf(status), asReport(c.expected));
        tAccessLog expected;
        for (std::uint32_t bits : c.acknowledged) expected.push_back(W(kInterrupt1, bits));
        EXPECT_EQ(log, expected);
    }
    // Pushed values at random against the same rule.
    auto& p = running(settings(1, {0}, 2));
    tStatus2 count;
    for (int i = 0; i < 3; ++i) p.getController()->readPushedValue(count);
    std::mt19937 random(24);
    for (int i = 0; i < 200; ++i) {
        const std::uint32_t pushed = static_cast<std::uint32_t>(random());
        SCOPED_TRACE(testing::Message() << std::hex << pushed);
        tStatus2 status;
        const tAccessLog log = aoAccesses([&] { p.checkUpdateStatus(pushed, status); });
        const bool late = (pushed & 4) != 0, missed = (pushed & 8) != 0;
        EXPECT_EQ(status.getCode(), late ? -200748 : missed ? -209801 : 0);
        EXPECT_EQ(log.size(), late ? 1u : missed ? 1u : 0u);
    }
}

// A hardware error the notifier reported is taken by the next check and reported with the line of
// the observer slot that kept it, before any late update; under an incoming error it stays kept.
// The observer keeps by the merge rule and cancels the wait each time.
TEST_P(tAOHWTSP, KeptHardwareErrors) {
    struct tCase {
        const char* name;
        std::function<void(tKDX3AO_HWTSPControllerPrimitive&)> observe;
        std::uint32_t pushed;
        std::int32_t incoming;
        tExpect expected;
        std::int32_t keptAfter;
    };
    const tCase cases[] = {
        {"error", [](auto& p) { p.notifyError(-200018); }, 4, 0, {-200018, kBase, 451}, 0},
        {"status", [](auto& p) { p.notifyStatus(-200716); }, 4, 0, {-200716, kBase, 465}, 0},
        {"first error kept",
         [](auto& p) {
             p.notifyError(-1);
             p.notifyStatus(-2);
         },
         4,
         0,
         {-1, kBase, 451},
         0},
        {"error over warning",
         [](auto& p) {
             p.notifyStatus(3);
             p.notifyError(-2);
         },
         4,
         0,
         {-2, kBase, 451},
         0},
        {"first warning kept",
         [](auto& p) {
             p.notifyStatus(3);
             p.notifyError(4);
         },
         0,
         0,
         {3, kBase, 465},
         0},
        {"a late update over it", [](auto& p) { p.notifyStatus(3); }, 4, 0, {-200748, kController, 64}, 0},
        {"no code", [](auto& p) { p.notifyError(0); }, 4, 0, {-200748, kController, 64}, 0},
        {"over a warning", [](auto& p) { p.notifyError(-200018); }, 4, 7, {-200018, kBase, 451}, 0},
        {"under an error", [](auto& p) { p.notifyError(-200018); }, 4, -7, {-7, "qxtest", 1}, -200018},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto& p = running(settings(1, {0}, 0));
        tStatus2 count;
        p.getController()->readPushedValue(count);
        c.observe(p);
        EXPECT_EQ(p.getController()->aborted.load(), 1u);
        tStatus2 status;
        if (c.incoming != 0) status.setCode(c.incoming, "qxtest", "qxtest", 1);
        p.checkUpdateStatus(c.pushed, status);
        EXPECT_EQ(reportOf(status), asReport(c.expected));
        EXPECT_EQ(p.getHardwareError(), c.keptAfter);
    }
}

// A start that waits on update events needs the timing controller's FIFO: without it start reports
// -50004 after the controller started, and enables neither the update nor the FIFO-error interrupt.
TEST_P(tAOHWTSP, AnEventStartWithoutTheFIFOIsAMissingObject) {
    tStatus2 status;
    auto& p = build(status);
    p.setSettings(settings(0), status);
    p.setTimeout(20, status);
    p.setEventSink(&events_, status);
    p.commit(status);
    ASSERT_EQ(status.getCode(), 0);
    timing_.fifo = nullptr;
    clearCalls();
    p.start(status);
    expectReport(status, -50004, kBase, 70);
    EXPECT_EQ(ownCalls(), tCalls{});
    timing_.fifo = &fifo_;
}

// What an observer slot keeps comes with that slot's line, by the same merge rule as the code; a
// primitive that observed nothing keeps neither.
TEST_P(tAOHWTSP, AKeptHardwareErrorCarriesTheLineOfItsObserverSlot) {
    struct tCase {
        const char* name;
        std::function<void(tKDX3AO_HWTSPControllerPrimitive&)> observe;
        std::int32_t code;
        std::uint32_t line;
    };
    const tCase cases[] = {
        {"nothing observed", [](auto&) {}, 0, 0},
        {"error", [](auto& p) { p.notifyError(-200018); }, -200018, 451},
        {"status", [](auto& p) { p.notifyStatus(-200716); }, -200716, 465},
        {"error over warning",
         [](auto& p) {
             p.notifyStatus(3);
             p.notifyError(-2);
         },
         -2, 451},
        {"first error kept",
         [](auto& p) {
             p.notifyStatus(-1);
             p.notifyError(-2);
         },
         -1, 465},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        auto& p = build(status);
        ASSERT_EQ(status.getCode(), 0);
        c.observe(p);
        EXPECT_EQ(p.getHardwareError(), c.code);
        EXPECT_EQ(p.getHardwareErrorLine(), c.line);
    }
}

// The commit's channel table: up to 16 entries, each a channel below 16; a refused order registers
// nothing and writes nothing.
TEST_P(tAOHWTSP, CommitRefusesChannelsWithoutARegister) {
    std::vector<std::uint32_t> sixteen;
    for (std::uint32_t channel = 16; channel-- > 0;) sixteen.push_back(channel);
    std::vector<std::uint32_t> seventeen = sixteen;
    seventeen.push_back(0);
    struct tCase {
        const char* name;
        std::vector<std::uint32_t> order;
        tExpect expected;
    };
    const tCase cases[] = {
        {"sixteen", sixteen, kNone},
        {"seventeen", seventeen, {-50150, kAOFile, 139}},
        {"channel 16", {3, 16}, {-50150, kAOFile, 139}},
        {"channel 17", {17}, {-50150, kAOFile, 139}},
        {"all ones", {0xFFFFFFFF}, {-50150, kAOFile, 139}},
        {"three", {15, 0, 7}, kNone},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        auto& p = build(status);
        p.setSettings(settings(0, c.order), status);
        clearCalls();
        const tAccessLog log = aoAccesses([&] { p.commit(status); });
        EXPECT_EQ(reportOf(status), asReport(c.expected));
        const bool refused = c.expected.code != 0;
        EXPECT_EQ(p.getChannelCount(), refused ? 0u : c.order.size());
        EXPECT_EQ(timing_.updateHandler.load(), refused ? nullptr : &p);
        EXPECT_EQ(timing_.genericErrorHandler.load(), refused ? nullptr : notifier_.get());
        if (refused) {
            EXPECT_EQ(ownCalls(), tCalls{});
            EXPECT_EQ(log, tAccessLog{});
        }
        drop();
    }
    // A channel order that failed to allocate: the settings say so, and so does commit.
    tConfig failed = settings(1);
    failed.channelOrder.reserve(SIZE_MAX);
    tStatus2 status;
    auto& p = build(status);
    p.setSettings(failed, status);
    EXPECT_EQ(status.getCode(), -50352);
    tStatus2 commit;
    p.commit(commit);
    expectReport(commit, -50352, kAOFile, 131);
    // Good settings afterwards are not spoilt by the failed ones.
    tStatus2 again;
    p.setSettings(settings(1), again);
    p.commit(again);
    EXPECT_EQ(again.getCode(), 0);
}

// Each update writes one value per channel of the order, sign-extended, into that channel's
// direct-data register, then reads the pushed value; a late update past the threshold ends the write.
TEST_P(tAOHWTSP, WritesReachTheDirectDataRegistersInOrder) {
    auto& p = running(settings(1, {15, 0, 7}, 1));
    const std::int16_t values[] = {-1, 2, 0x7FFF, -32768, 5, 6};
    tStatus2 status;
    const tAccessLog log = aoAccesses([&] { EXPECT_EQ(p.write(2, 0, values, nullptr, status), 2u); });
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(log, (tAccessLog{W(0x3C, 0xFFFFFFFF), W(0x00, 2), W(0x1C, 0x7FFF), W(0x3C, 0xFFFF8000), W(0x00, 5),
                               W(0x1C, 6)}));
    // Two updates counted; the next one pushed late is reported and ends the write after it.
    pushValue(4);
    EXPECT_EQ(p.write(2, 0, values, nullptr, status), 1u);
    expectReport(status, -200748, kController, 64);

    tStatus2 none;
    EXPECT_EQ(p.write(0, 0, values, nullptr, none), 0u);
    EXPECT_EQ(p.write(1, 0, nullptr, nullptr, none), 0u);
    expectReport(none, -50004, kAOFile, 176);
}

// A cancel ends the write: the kept hardware error with its line, else -88709; nothing more is written.
TEST_P(tAOHWTSP, ACancelledWriteReportsWhy) {
    struct tCase {
        const char* name;
        std::function<void(tKDX3AO_HWTSPControllerPrimitive&)> before;
        tExpect expected;
    };
    const tCase cases[] = {
        {"cancelled",
         [](auto& p) {
             tStatus2 s;
             p.cancelWait(s);
         },
         {-88709, kAOFile, 199}},
        {"hardware error", [](auto& p) { p.notifyError(-200018); }, {-200018, kBase, 451}},
        {"coded event", [](auto& p) { p.notifyStatus(-200716); }, {-200716, kBase, 465}},
        {"warning event", [](auto& p) { p.notifyStatus(12); }, {-88709, kAOFile, 199}},
    };
    const std::int16_t values[] = {1, 2};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto& p = running(settings(1));
        c.before(p);
        tStatus2 status;
        const tAccessLog log = aoAccesses([&] { EXPECT_EQ(p.write(1, 0, values, nullptr, status), 0u); });
        EXPECT_EQ(reportOf(status), asReport(c.expected));
        EXPECT_EQ(log, tAccessLog{});
        // Start clears the cancel.
        tStatus2 again;
        p.stop(again);
        p.start(again);
        EXPECT_EQ(p.write(1, 0, values, nullptr, again), 1u);
        EXPECT_FALSE(again.isFatal()) << "a kept warning is reported by the next check";
    }
}

// A cancel that comes while an update's channels are written ends the write inside it: the rest of
// its channels are not written and the partial update is not counted.
TEST_P(tAOHWTSP, ACancelInsideAnUpdateLeavesItUncounted) {
    auto& p = running(settings(1, {15, 0, 7}));
    // The cancel comes with the write of channel 0, the second of the order (the hook outlives the
    // test body: it acts only during the write).
    auto inWrite = std::make_shared<bool>(false);
    bar_.onWrite(kAOBase + 0x00, [inWrite, &p](std::uint64_t, std::uint8_t, std::uint64_t) {
        if (!*inWrite) return;
        tStatus2 cancel;
        p.cancelWait(cancel);
    });
    const std::int16_t values[] = {-1, 2, 3, 4, 5, 6};
    tStatus2 status;
    const tAccessLog log = aoAccesses([&] {
        *inWrite = true;
        EXPECT_EQ(p.write(2, 0, values, nullptr, status), 0u);
        *inWrite = false;
    });
    EXPECT_EQ(log, (tAccessLog{W(0x3C, 0xFFFFFFFF), W(0x00, 2)}));
    expectReport(status, -88709, kAOFile, 199);
}

// Wait mode 0 routes the update and FIFO-error interrupts to the primitive and pushes for an event
// waiter (2 in both fields); the polling modes push 1 and touch no interrupt. Stop raises the done event.
TEST_P(tAOHWTSP, TheLifeCycleCouplesTheTimingController) {
    struct tCase {
        std::int32_t waitMode;
        tCalls commit, start, stop, uncommit;
        std::uint32_t pushing;
    };
    const tCase cases[] = {
        {0,
         {"disableUpdateInterrupt", "setUpdateHandler", "fifo disableErrorInterrupt", "fifo setErrorHandler"},
         {"enableUpdateInterrupt", "fifo enableErrorInterrupt"},
         {"disableUpdateInterrupt", "fifo disableErrorInterrupt"},
         {"clearUpdateHandler", "fifo clearErrorHandler"},
         0x820},
        {1, {"disableUpdateInterrupt", "fifo disableErrorInterrupt"}, {}, {}, {}, 0x410},
        {2, {"disableUpdateInterrupt", "fifo disableErrorInterrupt"}, {}, {}, {}, 0x410},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.waitMode);
        tStatus2 status;
        auto& p = build(status);
        p.setSettings(settings(c.waitMode), status);
        p.setEventSink(&events_, status);
        const std::uint32_t doneBefore = events_.isDoneEvents();
        clearCalls();
        p.commit(status);
        EXPECT_EQ(ownCalls(), c.commit);
        EXPECT_EQ(timing_.updateHandler.load(), c.waitMode == 0 ? &p : nullptr);
        EXPECT_EQ(fifo_.errorHandler.load(), c.waitMode == 0 ? &p : nullptr);
        EXPECT_EQ(timing_.genericErrorHandler.load(), notifier_.get());
        clearCalls();
        p.start(status);
        EXPECT_EQ(ownCalls(), c.start);
        EXPECT_EQ(bar_.peek32(kAOBase + kPushingEnable), c.pushing);
        EXPECT_TRUE(endpoint_.groupActive(kAOGroup));
        clearCalls();
        p.stop(status);
        EXPECT_EQ(ownCalls(), c.stop);
        EXPECT_EQ(bar_.peek32(kAOBase + kPushingEnable), 0u);
        EXPECT_FALSE(endpoint_.groupActive(kAOGroup));
        EXPECT_EQ(events_.isDoneEvents(), doneBefore + 1);
        clearCalls();
        p.uncommit(status);
        EXPECT_EQ(ownCalls(), c.uncommit);
        EXPECT_EQ(timing_.updateHandler.load(), nullptr);
        EXPECT_EQ(fifo_.errorHandler.load(), nullptr);
        EXPECT_EQ(timing_.genericErrorHandler.load(), nullptr);
        EXPECT_EQ(p.getChannelCount(), 0u);
        EXPECT_EQ(status.getCode(), 0);
        primitive_.reset();
    }
}

// Destroyed while committed, the primitive takes back its observer and handlers.
TEST_P(tAOHWTSP, DestructionTakesBackWhatCommitRegistered) {
    running(settings(0));
    ASSERT_NE(timing_.updateHandler.load(), nullptr);
    primitive_.reset();
    EXPECT_EQ(timing_.updateHandler.load(), nullptr);
    EXPECT_EQ(fifo_.errorHandler.load(), nullptr);
    EXPECT_EQ(timing_.genericErrorHandler.load(), nullptr);
}

// A commit that fails takes back what it registered; one refused by a notifier that another
// observer holds leaves that observer's registrations alone.
TEST_P(tAOHWTSP, AFailedCommitUndoesItself) {
    tStatus2 status;
    auto& p = build(status);
    p.setSettings(settings(3), status);  // passed on to the controller, which refuses it
    EXPECT_EQ(status.getCode(), 0);
    p.commit(status);
    expectReportFrom(status, -50003, kController);
    EXPECT_EQ(timing_.genericErrorHandler.load(), nullptr);
    primitive_.reset();

    nQXKDX3R100::iHardwareEventObserver* other = nullptr;
    struct tOther : nQXKDX3R100::iHardwareEventObserver {
        void notifyError(std::int32_t) override {}
        void notifyStatus(std::int32_t) override {}
    } otherObserver;
    other = &otherObserver;
    tStatus2 attach;
    notifier_->addObserver(other, attach);
    ASSERT_EQ(attach.getCode(), 0);
    tStatus2 second;
    auto& q = build(second);
    q.setSettings(settings(0), second);
    q.commit(second);
    EXPECT_EQ(second.getCode(), -50150);
    EXPECT_EQ(timing_.genericErrorHandler.load(), notifier_.get()) << "the other observer's handler stays";
    EXPECT_EQ(timing_.updateHandler.load(), nullptr);
    EXPECT_EQ(fifo_.errorHandler.load(), nullptr);
    primitive_.reset();
    tStatus2 detach;
    notifier_->removeObserver(detach);
}

// The update waits on the virtual board: each returns after the next update; wait mode 0 is woken by
// the update interrupt through the primitive's handler.
TEST_P(tAOHWTSP, WaitForNextSampleClock) {
    for (std::int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        auto& p = running(settings(mode));
        clockUpdates(kMillisecond);
        tStatus2 status;
        for (int i = 1; i <= 3; ++i) p.waitForNextSampleClock(status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(p.getController()->lastSequence, 3u);
        timer_.setUpdatePeriod(0);
        p.waitForNextSampleClock(status);
        expectReportFrom(status, -200474, kController);
        tStatus2 down;
        p.stop(down);
        p.uncommit(down);
        primitive_.reset();
    }
}

// The notifier's error reaches a writer and a waiter on other threads: the write or wait ends with
// the error at the observer's line. The ThreadSanitizer build checks what the threads share.
TEST_P(tAOHWTSP, AHardwareErrorReachesTheWriterAndTheWaiter) {
    auto& p = running(settings(1, {0, 1, 2, 3}, 0xFFFFFFFF));
    std::vector<std::int16_t> values(4 * 64, 3);
    std::atomic<bool> writing{false};
    tStatus2 ended;
    std::uint32_t lastWrite = 64;
    std::atomic<std::uint32_t> writes{0};
    std::thread writer([&] {
        writing.store(true);
        while (!ended.isFatal()) {
            lastWrite = p.write(64, 0, values.data(), nullptr, ended);
            writes.fetch_add(1);
        }
    });
    while (!writing.load()) std::this_thread::yield();
    // A whole write went by: the writer is inside the next one (or just entering it).
    EXPECT_TRUE(eventually([&] { return writes.load() != 0; }));
    std::thread notifier([this] { raiseGenericError(-200018); });
    notifier.join();
    writer.join();
    expectReport(ended, -200018, kBase, 451);
    // The error may arrive during a write's last update or in its middle: the write ends at once either
    // way and never claims more than it was given.
    EXPECT_LE(lastWrite, 64u);

    // A waiter on the event, without a time-out and without updates, ends by the error.
    tStatus2 down;
    p.stop(down);
    p.uncommit(down);
    primitive_.reset();
    auto& q = running(settings(0));
    q.setTimeout(-1, down);
    tStatus2 waited;
    std::thread waiter([&] { q.waitForNextSampleClock(waited); });
    EXPECT_TRUE(awaitBlockedSyncEventWaiters(1)) << "the waiter never slept on its event";
    std::thread second([this] { raiseGenericError(-200716); });
    second.join();
    waiter.join();
    expectReport(waited, -200716, kBase, 451);
}

TEST_P(tAOHWTSP, WaitModesAndRefusedOperations) {
    struct tCase {
        std::int32_t waitMode;
        std::uint32_t controllerMode;
        tExpect expected;
    };
    for (const tCase& c : {tCase{0, 2, kNone}, tCase{1, 0, kNone}, tCase{2, 1, kNone}, tCase{3, 3, kNone},
                           tCase{4, 0xAA, {-50256, kBase, 152}}, tCase{-1, 0xAA, {-50256, kBase, 152}}}) {
        SCOPED_TRACE(c.waitMode);
        tStatus2 status;
        auto& p = build(status);
        p.getController()->waitMode = 0xAA;
        p.setSettings(settings(c.waitMode, {0}, 7, 1), status);
        EXPECT_EQ(reportOf(status), asReport(c.expected));
        EXPECT_EQ(p.getController()->waitMode, c.controllerMode);
        if (c.expected.code == 0) {
            EXPECT_EQ(p.getController()->lateThreshold, 7u);
            EXPECT_EQ(p.getController()->lateIsWarning, 1u);
        }
        primitive_.reset();
    }
    tStatus2 status;
    auto& p = build(status);
    struct tRefused {
        const char* name;
        std::function<void(tStatus2&)> call;
        tExpect expected;
    };
    const tRefused refused[] = {
        {"arm", [&p](tStatus2& s) { p.arm(s); }, {-50256, kBase, 190}},
        {"disarm", [&p](tStatus2& s) { p.disarm(s); }, {-50256, kBase, 269}},
        {"second write",
         [&p](tStatus2& s) { EXPECT_EQ(p.writeSecond(1, 0, nullptr, nullptr, s), 0u); },
         {-200454, kBase, 335}},
    };
    for (const tRefused& r : refused) {
        SCOPED_TRACE(r.name);
        tStatus2 s;
        r.call(s);
        EXPECT_EQ(reportOf(s), asReport(r.expected));
    }
    // Handed an error, the second write claims no value and keeps the error.
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_EQ(p.writeSecond(1, 0, nullptr, nullptr, failed), 0u);
    EXPECT_EQ(failed.getCode(), kIncomingError);
    // The handler faces: the primary halves answer 2, the secondary one wakes the update wait.
    iSync* event = p.getController()->updateWaiter;
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(p.handlePrimary(), 2u);
    EXPECT_EQ(p.handlePrimary(0), 2u);
    EXPECT_EQ(event->wait(0, nullptr), 0);
    p.handleSecondary();
    EXPECT_NE(event->wait(0, nullptr), 0);
}

TEST_P(tAOHWTSP, MissingCollaboratorsAndFailedAllocations) {
    for (int missing = 0; missing < 3; ++missing) {
        SCOPED_TRACE(missing);
        tStatus2 status;
        tKDX3AO_HWTSPControllerPrimitive lonely(missing == 0 ? nullptr : &timing_,
                                                missing == 1 ? nullptr : &ao_->OutTimer,
                                                missing == 2 ? nullptr : ao_.get(), statusPush_.get(), status);
        EXPECT_EQ(status.getCode(), -50004);
        tStatus2 later;
        lonely.commit(later);
        EXPECT_EQ(later.getCode(), -50004);
        if (missing == 2) {
            // Without the AO map: the construction and the commit each report at the class's line.
            expectReport(status, -50004, kAOFile, 48);
            expectReport(later, -50004, kAOFile, 48);
        }
    }
    const std::int64_t live = qxbench::liveAllocations();
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        primitive_ = newObject<tKDX3AO_HWTSPControllerPrimitive>(&timing_, &ao_->OutTimer, ao_.get(),
                                                                 statusPush_.get(), status);
        if (!walk.struck()) {
            ASSERT_NE(primitive_, nullptr);
            EXPECT_NE(primitive_->getController(), nullptr);
            break;
        }
        if (primitive_ != nullptr) {
            EXPECT_EQ(status.getCode(), -50352);
            EXPECT_EQ(primitive_->getController(), nullptr);
        }
        primitive_.reset();
        status.clear();
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
}

// The correlated-DO class: one 32-bit port value per update into the DO block's direct-data register;
// no values to write are refused at its own line, writing nothing.
TEST_P(tAOHWTSP, TheDOPrimitiveWritesOnePortValuePerUpdate) {
    constexpr std::uint64_t kDOBase = kKdx3Base + 0x4AC;
    nQXKDX3100::tDrevokKDX3BusAccessor accessor(at(kDOBase), 0x84, 0, nullptr);
    nQXKDX3100::tDO map(&accessor, nullptr);
    tStatus2 status;
    auto p = newObject<nQXVEXOP100::tKDX3DO_HWTSPControllerPrimitive>(&timing_, &map.OutTimer, &map,
                                                                      statusPush_.get(), status);
    p->setSettings(settings(1, {}), status);
    p->commit(status);
    p->start(status);
    ASSERT_EQ(status.getCode(), 0);
    const std::uint32_t values[] = {0xDEADBEEF, 7};
    qxbench::startAccessLog();
    EXPECT_EQ(p->write(2, 0, values, nullptr, status), 2u);
    const tAccessLog log = accessesIn(qxbench::stopAccessLog(), at(kDOBase), 0x84);
    EXPECT_EQ(log, (tAccessLog{W(0x1C, 0xDEADBEEF), W(0x1C, 7)}));
    EXPECT_EQ(status.getCode(), 0);
    // No update asked, or an error handed in: no update written, and none counted.
    tStatus2 failed;
    makeFailed(failed);
    qxbench::startAccessLog();
    EXPECT_EQ(p->write(0, 0, values, nullptr, status), 0u);
    EXPECT_EQ(p->write(1, 0, values, nullptr, failed), 0u);
    EXPECT_EQ(accessesIn(qxbench::stopAccessLog(), at(kDOBase), 0x84), tAccessLog{});
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(failed.getCode(), kIncomingError);
    tStatus2 noData;
    qxbench::startAccessLog();
    EXPECT_EQ(p->write(1, 0, nullptr, nullptr, noData), 0u);
    EXPECT_EQ(accessesIn(qxbench::stopAccessLog(), at(kDOBase), 0x84), tAccessLog{});
    expectReport(noData, -50004, "source/qxkavp/kdx3/cdio/tKDX3DO_HWTSPControllerPrimitive", 131);
    tStatus2 cancel;
    p->cancelWait(cancel);
    EXPECT_EQ(p->write(1, 0, values, nullptr, cancel), 0u);
    expectReport(cancel, -88709, "source/qxkavp/kdx3/cdio/tKDX3DO_HWTSPControllerPrimitive", 152);
    tStatus2 down;
    p->stop(down);
    p->uncommit(down);
}

// The correlated-DO class without its block map: the construction reports -50004 at the class's
// line, and so does a write, which reaches no register.
TEST_P(tAOHWTSP, TheDOPrimitiveWithoutItsBlockMapIsAMissingObject) {
    constexpr const char* kDOFile = "source/qxkavp/kdx3/cdio/tKDX3DO_HWTSPControllerPrimitive";
    tStatus2 status;
    auto p = newObject<nQXVEXOP100::tKDX3DO_HWTSPControllerPrimitive>(&timing_, &ao_->OutTimer, nullptr,
                                                                      statusPush_.get(), status);
    ASSERT_NE(p, nullptr);
    expectReport(status, -50004, kDOFile, 44);
    const std::uint32_t values[] = {0xDEADBEEF};
    tStatus2 write;
    qxbench::startAccessLog();
    EXPECT_EQ(p->write(1, 0, values, nullptr, write), 0u);
    EXPECT_TRUE(qxbench::stopAccessLog().empty());
    expectReport(write, -50004, kDOFile, 44);
}

class tOutputHWTSPBroker : public tLoadedModuleTest {};

TEST_F(tOutputHWTSPBroker, MadeByNameWithoutController) {
    for (const char* name :
         {"nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive", "nQXVEXOP100::tKDX3DO_HWTSPControllerPrimitive"}) {
        SCOPED_TRACE(name);
        std::int32_t code = 0;
        auto* p = nQXVUX100::createObject<nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive>(name, code);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(code, 0);
        EXPECT_STREQ(p->getClass(code)->getName(), name);
        EXPECT_EQ(p->getController(), nullptr);
        EXPECT_NE(p->___TEXHUNDynamicCast(&nQXBOFT100::iOutputStream::___classID), nullptr);
        tStatus2 status;
        p->commit(status);
        expectReport(status, -50004, kBase, 70);
        // Start and stop find no controller either and touch nothing.
        tStatus2 started;
        p->start(started);
        expectReport(started, -50004, kBase, 70);
        tStatus2 stopped;
        p->stop(stopped);
        expectReport(stopped, -50004, kBase, 70);
        nQXVUX100::destroyObject(p, code);
        EXPECT_EQ(code, 0);
    }
}

// Without a controller the wait and the undo are refused at the primitive's line, and the update
// check has nothing to look at: nothing is reached through the missing controller.
TEST_F(tOutputHWTSPBroker, WithoutControllerTheWaitAndUncommitAreRefused) {
    std::int32_t code = 0;
    auto* p = nQXVUX100::createObject<nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive>(
        "nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive", code);
    ASSERT_NE(p, nullptr);
    const std::function<void(tStatus2&)> refused[] = {
        [&](tStatus2& s) { p->uncommit(s); },
        [&](tStatus2& s) { p->waitForNextSampleClock(s); },
    };
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(i);
        tStatus2 status;
        refused[i](status);
        expectReport(status, -50004, kBase, 70);
    }
    tStatus2 checked;
    p->checkUpdateStatus(0xFFFFFFFF, checked);
    EXPECT_EQ(checked.getCode(), 0);
    nQXVUX100::destroyObject(p, code);
    EXPECT_EQ(code, 0);
}

// Built on an incoming error the primitive makes no controller; a cancel handed an error does not
// cancel the next write.
TEST_P(tAOHWTSP, AnIncomingErrorBuildsNoControllerAndCancelsNothing) {
    tStatus2 failed;
    makeFailed(failed);
    tKDX3AO_HWTSPControllerPrimitive unbuilt(&timing_, &ao_->OutTimer, ao_.get(), statusPush_.get(), failed);
    EXPECT_EQ(unbuilt.getController(), nullptr);
    EXPECT_EQ(failed.getCode(), kIncomingError);

    auto& p = running(settings(1));
    p.cancelWait(failed);
    EXPECT_EQ(failed.getCode(), kIncomingError);
    const std::int16_t values[] = {1, 2};
    tStatus2 status;
    EXPECT_EQ(p.write(1, 0, values, nullptr, status), 1u);
    EXPECT_EQ(status.getCode(), 0);
}

// An update whose register write fails ends the write uncounted: the updates before it are answered.
TEST_P(tAOHWTSP, AnUpdateWhoseWriteFailsIsNotCounted) {
    class tFailingWrites : public tForwardingAccessor {
    public:
        using tForwardingAccessor::tForwardingAccessor;
        void write32(std::uint32_t o, std::uint32_t v, tStatus2* s) override {
            if (o == 0x00 && s != nullptr) {
                makeFailed(*s, -50400);
                return;
            }
            inner_.write32(o, v, s);
        }
    };
    auto& p = running(settings(1, {0}, 1));
    tFailingWrites failing(aoAccessor_);
    ao_->accessor = &failing;
    const std::int16_t values[] = {1, 2};
    tStatus2 status;
    EXPECT_EQ(p.write(2, 0, values, nullptr, status), 0u);
    ao_->accessor = &aoAccessor_;
    EXPECT_EQ(status.getCode(), -50400);
}

// Settings given with an error already in the status are not taken: the earlier ones stay.
TEST_P(tAOHWTSP, SettingsOnAnIncomingErrorLeaveTheEarlierOnes) {
    tStatus2 status;
    auto& p = build(status);
    p.setSettings(settings(1, {0, 1}), status);
    ASSERT_EQ(status.getCode(), 0);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 9);
    p.setSettings(settings(2, {3}), failed);
    expectReport(failed, -7, "test", 9);
    EXPECT_EQ(p.getConfig().updateWaitMode, 1);
    ASSERT_EQ(p.getConfig().channelOrder.size(), 2u);
    EXPECT_EQ(p.getConfig().channelOrder[1], 1u);
}

// The kept hardware error that ends a cancelled write is taken, not only reported: afterwards none is
// kept, and the next write after a restart checks clean.
TEST_P(tAOHWTSP, ACancelledWriteTakesTheKeptError) {
    auto& p = running(settings(1));
    const std::int16_t values[] = {1, 2};
    p.notifyError(-200018);
    ASSERT_EQ(p.getHardwareError(), -200018);

    tStatus2 status;
    EXPECT_EQ(p.write(1, 0, values, nullptr, status), 0u);
    EXPECT_EQ(reportOf(status), (tReport{-200018, kBase, 451}));
    EXPECT_EQ(p.getHardwareError(), 0);
    EXPECT_EQ(p.getHardwareErrorLine(), 0u);

    // Restarted without a new commit: the next write finds nothing kept to report.
    tStatus2 again;
    p.stop(again);
    p.start(again);
    EXPECT_EQ(p.write(1, 0, values, nullptr, again), 1u);
    EXPECT_EQ(reportOf(again), kClean);
}

// An uncommit under an incoming error keeps the committed channel table; a clean one empties it.
TEST_P(tAOHWTSP, AnUncommitUnderAnIncomingErrorKeepsTheChannels) {
    tStatus2 status;
    auto& p = build(status);
    p.setSettings(settings(0, {15, 0, 7}), status);
    p.commit(status);
    ASSERT_EQ(reportOf(status), kClean);
    tStatus2 failed;
    makeFailed(failed);
    p.uncommit(failed);
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    EXPECT_EQ(p.getChannelCount(), 3u);
    p.uncommit(status);
    EXPECT_EQ(p.getChannelCount(), 0u);
}

// A stop of an event-waiting primitive whose timing controller has lost its FIFO: -50004 at the
// primitive's line once the update interrupt is disabled; the FIFO's error interrupt is not reached.
TEST_P(tAOHWTSP, AnEventStopWithoutTheFIFOIsAMissingObject) {
    running(settings(0));
    timing_.fifo = nullptr;
    clearCalls();
    tStatus2 status;
    primitive_->stop(status);
    expectReport(status, -50004, kBase, 70);
    EXPECT_EQ(ownCalls(), tCalls{"disableUpdateInterrupt"});
    timing_.fifo = &fifo_;
}

// Without a controller the status-push location and the time-out are refused at the primitive's line;
// a cancel and an update notification find nothing to abort or signal.
TEST_F(tOutputHWTSPBroker, WithoutControllerTheStatusPushLocationAndTheTimeOutAreRefused) {
    std::int32_t code = 0;
    auto* p = nQXVUX100::createObject<nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive>(
        "nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive", code);
    ASSERT_NE(p, nullptr);
    std::uint32_t offset = 0xAB;
    const std::function<void(tStatus2&)> refused[] = {
        [&](tStatus2& s) { EXPECT_EQ(p->getStatusPushLocation(&offset, s), nullptr); },
        [&](tStatus2& s) { p->setTimeout(20, s); },
    };
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(i);
        tStatus2 status;
        refused[i](status);
        expectReport(status, -50004, kBase, 70);
    }
    EXPECT_EQ(offset, 0xABu);
    tStatus2 status;
    p->cancelWait(status);
    p->handleSecondary();
    EXPECT_EQ(status.getCode(), 0);
    nQXVUX100::destroyObject(p, code);
    EXPECT_EQ(code, 0);
}

// An AO primitive made by name holds no channel table: its channel count is 0 until a commit sets
// one.
TEST_F(tOutputHWTSPBroker, AnAOPrimitiveMadeByNameHasNoChannels) {
    std::int32_t code = 0;
    auto* p = nQXVUX100::createObject<nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive>(
        "nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive", code);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive*>(p)->getChannelCount(), 0u);
    nQXVUX100::destroyObject(p, code);
    EXPECT_EQ(code, 0);
}

// The status-pushing enables of a start and of a stop go out at once: the AO block's flush read
// follows their write.
TEST_P(tAOHWTSP, ThePushingEnablesOfAStartAndAStopAreFlushedToTheBlock) {
    for (const std::int32_t waitMode : {0, 1}) {
        SCOPED_TRACE(waitMode);
        tStatus2 status;
        auto& p = build(status);
        p.setSettings(settings(waitMode), status);
        p.commit(status);
        ASSERT_EQ(status.getCode(), 0);
        const auto flushFollowsThePushingWrite = [](const tAccessLog& log) {
            const auto write = std::find_if(log.begin(), log.end(), [](const tRegisterAccess& a) {
                return a.kind == qxbench::tAccess::kWrite && a.offset == kPushingEnable;
            });
            ASSERT_NE(write, log.end());
            ASSERT_NE(write + 1, log.end());
            EXPECT_EQ(write[1].kind, qxbench::tAccess::kRead);
            EXPECT_EQ(write[1].offset, 0x58u) << "the block's flush register";
        };
        flushFollowsThePushingWrite(aoAccesses([&] { p.start(status); }));
        flushFollowsThePushingWrite(aoAccesses([&] { p.stop(status); }));
        p.uncommit(status);
        EXPECT_EQ(status.getCode(), 0);
        primitive_.reset();
    }
}

// A block class built without its block map still has a controller, but its update check watches
// no bit: whatever value was pushed, nothing is acknowledged in the out-timer and nothing reported.
TEST_P(tAOHWTSP, WithoutItsBlockMapTheUpdateCheckWatchesNoBit) {
    const auto watchesNoBit = [&](nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive& p) {
        ASSERT_NE(p.getController(), nullptr);
        for (const std::uint32_t pushed : {0x1u, 0x4u, 0x8u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(testing::Message() << std::hex << pushed);
            tStatus2 status;
            EXPECT_EQ(aoAccesses([&] { p.checkUpdateStatus(pushed, status); }), tAccessLog{});
            EXPECT_EQ(reportOf(status), kClean);
        }
    };
    {
        SCOPED_TRACE("AO");
        tStatus2 built;
        auto p =
            newObject<tKDX3AO_HWTSPControllerPrimitive>(&timing_, &ao_->OutTimer, nullptr, statusPush_.get(), built);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(built.getCode(), -50004);
        watchesNoBit(*p);
    }
    {
        SCOPED_TRACE("DO");
        tStatus2 built;
        auto p = newObject<nQXVEXOP100::tKDX3DO_HWTSPControllerPrimitive>(&timing_, &ao_->OutTimer, nullptr,
                                                                          statusPush_.get(), built);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(built.getCode(), -50004);
        watchesNoBit(*p);
    }
}

}  // namespace
}  // namespace qxtest
