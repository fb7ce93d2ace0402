// The immediate input transfer's base: its time stamps, the stop that a hardware event requests, the
// link to the timing controller's notifier, the operations it refuses, and the two abstract broker
// classes.
#include "source/qxkavp/kdx3/input/iInputImmediateTransferPrimitiveFactory.h"
#include "source/qxkavp/kdx3/input/tBaseInputImmediateTransferPrimitive.h"

#include "broker/objectHelpers.h"

#include "support/fakeInputTimingController.h"
#include "support/makeFailed.h"
#include "support/tLeakCheckedTest.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include <qx/bench/clock.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tBaseInputImmediateTransferPrimitive;
using tFixed = nQXYQ100::tFixedPoint128<64, true>;

// The path that the transfer's error reports carry, without an extension. The tests compare it
// together with exact line numbers, so a changed number in a report breaks them even when the
// error code stays the same.
constexpr const char* kFile = "source/qxkavp/kdx3/input/tBaseInputImmediateTransferPrimitive";
// 2^64 / 1000 is 18446744073709551.616, so rounding up adds 0.384 of a unit per sample. Over 1000
// samples that grows to the 384 extra units the first hardware-timed case expects.
constexpr std::uint64_t kMillisecondFraction = 18446744073709552;  // 2^-64 s units, rounded

// The concrete part a transfer adds: a read that reads nothing, and its own cancel.
class tTransfer : public tBaseInputImmediateTransferPrimitive {
public:
    std::uint32_t read(std::uint32_t, std::uint32_t, void*, const void*, nQXBOFT100::iTimeStampSink*,
                       tStatus2&) override {
        return 0;
    }
    // Counts the call, then hands on to the base, which keeps the stop flag. Without the
    // forwarding, isStopRequested() would stay false after a hardware event.
    void markStopRequested(tStatus2& status) override {
        ++cancels;
        tBaseInputImmediateTransferPrimitive::markStopRequested(status);
    }
    // Sets the base's sample count directly, so a test can place a stamp at any sample without
    // reading data.
    void setStamped(std::uint64_t samples) { samplesStamped_ = samples; }
    // Puts the transfer in its overflowed state without a real overflow; resetTimeStamps() with a
    // clean status takes it out again.
    void setOverflowed() { overflowed_ = 1; }
    int cancels = 0;
};

// Google Test builds a new fixture for each test, so transfer_ and sink_ start fresh there, but
// cases looped inside one test share them.
class tImmediateTransfer : public tLeakCheckedTest {
protected:
    // The ASSERT here returns from this helper only; the calling test records the failure and goes
    // on.
    void setTiming(std::uint32_t hardwareTimed, tFixed interval) {
        nQXVEXOR100::tInputImmediateTransferConfig settings;
        settings.hardwareTimed = hardwareTimed;
        settings.sampleInterval = interval;
        tStatus2 status;
        transfer_.setSettings(settings, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    // The bench clock moves only when a test advances it, so a stamp and a later now() can be
    // compared for exact equality.
    tDUBTime128 now() { return tDUBSysInfo::getTime(nullptr); }

    tTransfer transfer_;
    nQXBOFT100::tTimeStampSink sink_;
};

TEST_F(tImmediateTransfer, SoftwareTimedStampsAreTheCurrentTimeAndNoInterval) {
    setTiming(0, tFixed(0, kMillisecondFraction));
    // With 1000 samples at 1 ms, a stamp that counted samples would lie a second off the current
    // time. The count and the interval must both be ignored when hardwareTimed is 0.
    transfer_.setStamped(1000);
    for (std::uint64_t step : {1000000000ull, 250000000ull}) {
        qxbench::advanceClock(step);
        tStatus2 status;
        transfer_.stampSamples(1, 5, nullptr, &sink_, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(sink_.getFirstSampleTime(), now());
        EXPECT_EQ(sink_.getSampleInterval(), (tDUBTime128{0, 0}));
    }
    EXPECT_EQ(sink_.timeCalls(), 2u);
}

// The first call fixes the start; later calls are start + interval × samples stamped, the fraction
// carrying into the seconds.
TEST_F(tImmediateTransfer, HardwareTimedStampsCountFromTheFirstCall) {
    // The two time types order their parts differently: tFixed takes whole seconds first,
    // tDUBTime128 the fraction first. So tFixed(2, 0) is two seconds, and {0, 6} is six.
    struct tCase {
        const char* name;
        std::uint64_t startNanoseconds;
        tFixed interval;
        std::uint64_t stamped;
        tDUBTime128 elapsed;  // expected first-sample time minus the start
    };
    // In the carry case 2^54 × 512 = 2^63, half a second. Added to a start just past 0.75 s it
    // gives about 1.25 s, so the fraction wraps and the seconds must go up by one.
    const tCase cases[] = {
        // 1000 × the rounded millisecond: 1 s and 384 units of 2^-64 s.
        {"1000 at 1 ms", 5000000000, tFixed(0, kMillisecondFraction), 1000, {384, 1}},
        {"carry", 750000000, tFixed(0, 1ull << 54), 512, {1ull << 63, 0}},
        {"whole seconds", 0, tFixed(2, 0), 3, {0, 6}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        qxbench::resetClock();
        qxbench::advanceClock(c.startNanoseconds + 1);  // a start of 0 would read as "not taken yet"
        tStatus2 status;
        // The cases share transfer_, so the start fixed by the previous case has to be dropped
        // first; otherwise this case would be stamped from the old one.
        transfer_.resetTimeStamps(status);
        setTiming(1, c.interval);
        const tDUBTime128 start = now();
        transfer_.stampSamples(1, 1, nullptr, &sink_, status);
        EXPECT_EQ(sink_.getFirstSampleTime(), start);
        EXPECT_EQ(sink_.getSampleInterval(), (tDUBTime128{c.interval.fraction, c.interval.integer}));
        qxbench::advanceClock(7000000000);  // the clock moves on; the stamps do not follow it
        transfer_.setStamped(c.stamped);
        transfer_.stampSamples(1, 1, nullptr, &sink_, status);
        EXPECT_EQ(status.getCode(), 0);
        // Unsigned addition wraps at 2^64, which is one whole second. A sum smaller than
        // start.fraction therefore means a carry, and the next line adds it to the seconds.
        const std::uint64_t fraction = start.fraction + c.elapsed.fraction;
        const tDUBTime128 expected{fraction, start.integer + c.elapsed.integer + (fraction < start.fraction ? 1 : 0)};
        EXPECT_EQ(sink_.getFirstSampleTime(), expected);
    }
}

TEST_F(tImmediateTransfer, AnOverflowedTransferRefusesStampsUntilANewTimeBase) {
    setTiming(1, tFixed(0, kMillisecondFraction));
    transfer_.setOverflowed();
    tStatus2 status;
    transfer_.stampSamples(1, 1, nullptr, &sink_, status);
    expectReport(status, -200278, kFile, 193);
    // The refusal comes before the sink is touched, so no stamp from an overflowed transfer gets
    // out.
    EXPECT_EQ(sink_.timeCalls(), 0u);
    // Flag 0 and a status in error do nothing, overflowed or not.
    tStatus2 flagOff;
    // The transfer is still overflowed here, yet flag 0 returns clean: the flag is tested ahead of
    // the overflow.
    transfer_.stampSamples(0, 1, nullptr, &sink_, flagOff);
    EXPECT_EQ(flagOff.getCode(), 0);
    tStatus2 fresh;
    transfer_.resetTimeStamps(fresh);
    transfer_.stampSamples(1, 1, nullptr, &sink_, fresh);
    EXPECT_EQ(fresh.getCode(), 0);
    EXPECT_EQ(sink_.timeCalls(), 1u);
}

// The first two notifications keep the code and request the stop through the derived cancel; the
// others change nothing.
TEST_F(tImmediateTransfer, AHardwareEventRequestsTheStop) {
    struct tCase {
        const char* name;
        std::function<void(nQXKDX3R100::iHardwareEventObserver&)> notify;
        std::int32_t code;
        int cancels;
    };
    // notifyError(0) requests the stop although it leaves the event code at 0. The stop request is
    // thus a state of its own and cannot be worked out from a nonzero code.
    const tCase cases[] = {
        {"error", [](auto& o) { o.notifyError(-200361); }, -200361, 1},
        {"status", [](auto& o) { o.notifyStatus(-201319); }, -201319, 1},
        {"PLL change", [](auto& o) { o.notifyError(0); }, 0, 1},
        {"terminal count", [](auto& o) { o.notifyTerminalCount(); }, 0, 0},
        {"event 8", [](auto& o) { o.notifyEvent8(); }, 0, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new transfer for each case keeps the cancel count, the stop flag and the event code of
        // one notification out of the next.
        tTransfer transfer;
        c.notify(transfer);
        EXPECT_EQ(transfer.getEventCode(), c.code);
        EXPECT_EQ(transfer.cancels, c.cancels);
        EXPECT_EQ(transfer.isStopRequested(), c.cancels != 0);
    }
}

TEST_F(tImmediateTransfer, AttachAndDetachNeedTheControllerAndItsNotifier) {
    tFakeInputTimingController controller;
    tFakeHardwareEventNotifier notifier;
    struct tCase {
        const char* name;
        bool controller;
        bool notifier;
        tReport attach, detach;
    };
    // Detach reports the same missing links as attach, even though neither failing case ever got
    // attached.
    const tCase cases[] = {
        {"no controller", false, false, {-50004, kFile, 71}, {-50004, kFile, 140}},
        {"no notifier", true, false, {-50004, kFile, 82}, {-50004, kFile, 148}},
        {"both", true, true, kClean, kClean},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tTransfer transfer;
        controller.notifier = c.notifier ? &notifier : nullptr;
        tStatus2 status;
        transfer.setTimingController(c.controller ? &controller : nullptr, status);
        transfer.notifyError(-1);  // an event from before: attach forgets it
        transfer.attachToTimingController(status);
        EXPECT_EQ(reportOf(status), c.attach);
        // Attach checks for the controller first, then forgets the old event, then looks for the
        // notifier. Without a controller the stop request survives; without a notifier the attach
        // fails as well, but the request is already gone.
        EXPECT_EQ(transfer.isStopRequested(), !c.controller);
        EXPECT_EQ(notifier.observer, c.notifier ? &transfer : nullptr);
        tStatus2 detach;
        transfer.detachFromTimingController(detach);
        EXPECT_EQ(reportOf(detach), c.detach);
        EXPECT_EQ(notifier.observer, nullptr);
    }
    // The notifier is shared by the three cases, and only the last one attaches. The count of 1
    // also shows that destroying a transfer after its detach does not remove the observer a second
    // time.
    EXPECT_EQ(notifier.removes, 1);
}

// A controller handed in with an error is not taken: the transfer keeps the one it had (none here).
TEST_F(tImmediateTransfer, AControllerHandedInWithAnErrorIsNotTaken) {
    tFakeInputTimingController controller;
    tFakeHardwareEventNotifier notifier;
    controller.notifier = &notifier;
    tStatus2 earlier;
    makeFailed(earlier);
    transfer_.setTimingController(&controller, earlier);
    EXPECT_EQ(reportOf(earlier), (tReport{kIncomingError, "test", 1}));
    tStatus2 status;
    // A clean status is needed to look inside: attach fails at its check for a missing controller,
    // which proves that the pointer was not stored.
    transfer_.attachToTimingController(status);
    EXPECT_EQ(reportOf(status), (tReport{-50004, kFile, 71}));
    EXPECT_EQ(notifier.observer, nullptr);
}

// An operation handed an error changes nothing: the settings, the stop request and the event code,
// the overflow that refuses stamps and the attachment all stay as they were. A detach without an
// attach of its own leaves the notifier alone.
TEST_F(tImmediateTransfer, AnIncomingErrorChangesNothing) {
    tFakeInputTimingController controller;
    tFakeHardwareEventNotifier notifier;
    controller.notifier = &notifier;
    tStatus2 status;
    transfer_.setTimingController(&controller, status);
    // The controller and its notifier are both present, so this succeeds, but with nothing
    // attached it must not call the notifier's remove.
    transfer_.detachFromTimingController(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(notifier.removes, 0);

    tStatus2 failed;
    makeFailed(failed);
    nQXVEXOR100::tInputImmediateTransferConfig settings;
    settings.hardwareTimed = 1;
    transfer_.setSettings(settings, failed);
    EXPECT_EQ(transfer_.getSettings().hardwareTimed, 0u);
    transfer_.markStopRequested(failed);
    EXPECT_FALSE(transfer_.isStopRequested());

    // Leaves a real event behind, so that the failed attach below has something it could wrongly
    // forget.
    transfer_.notifyError(-200361);
    transfer_.attachToTimingController(failed);
    EXPECT_TRUE(transfer_.isStopRequested());
    EXPECT_EQ(transfer_.getEventCode(), -200361);
    EXPECT_EQ(notifier.observer, nullptr);

    transfer_.setOverflowed();
    transfer_.resetTimeStamps(failed);
    // Stamping needs its own clean status, since with the failed one the call would do nothing and
    // the surviving overflow would not show.
    tStatus2 stamped;
    transfer_.stampSamples(1, 1, nullptr, &sink_, stamped);
    expectReport(stamped, -200278, kFile, 193);

    transfer_.attachToTimingController(status);
    ASSERT_EQ(notifier.observer, &transfer_);
    transfer_.detachFromTimingController(failed);
    EXPECT_EQ(notifier.observer, &transfer_);
    EXPECT_TRUE(transfer_.isAttached());
    // This detach has to come before the test ends: the local notifier dies before the fixture's
    // transfer_, whose destructor would otherwise try to remove itself from it.
    transfer_.detachFromTimingController(status);
    EXPECT_EQ(notifier.observer, nullptr);
    EXPECT_EQ(notifier.removes, 1);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(failed.getCode(), kIncomingError);
}

// A transfer destroyed while attached leaves no observer behind.
TEST_F(tImmediateTransfer, DestructionDetaches) {
    // Declared outside the inner block so that controller and notifier outlive the transfer, whose
    // destructor calls the notifier.
    tFakeInputTimingController controller;
    tFakeHardwareEventNotifier notifier;
    controller.notifier = &notifier;
    {
        tTransfer transfer;
        tStatus2 status;
        transfer.setTimingController(&controller, status);
        transfer.attachToTimingController(status);
        ASSERT_EQ(notifier.observer, &transfer);
    }
    EXPECT_EQ(notifier.observer, nullptr);
    EXPECT_EQ(notifier.removes, 1);
    {
        tTransfer detached;  // never attached: nothing to remove
    }
    EXPECT_EQ(notifier.removes, 1);
}

TEST_F(tImmediateTransfer, RefusedOperations) {
    struct tCase {
        const char* name;
        std::function<void(tTransfer&, tStatus2&)> call;
        tReport expected;
    };
    // Stop is the exception: it is accepted and does nothing to the status, while the other three
    // fail with a code.
    const tCase cases[] = {
        {"second read",
         [](tTransfer& t, tStatus2& s) { EXPECT_EQ(t.readSecond(1, 0, nullptr, nullptr, nullptr, s), 0u); },
         {-200455, kFile, 228}},
        {"arm", [](tTransfer& t, tStatus2& s) { t.arm(s); }, {-50256, kFile, 94}},
        {"disarm", [](tTransfer& t, tStatus2& s) { t.disarm(s); }, {-50256, kFile, 126}},
        {"stop", [](tTransfer& t, tStatus2& s) { t.stop(s); }, kClean},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        c.call(transfer_, status);
        expectReport(status, c.expected.code, c.expected.file.c_str(), c.expected.line);
        tStatus2 earlier;
        earlier.setCode(-1, "test", "earlier", 1);
        // The second pass brings in an error, which must come out unchanged in code, file and line
        // instead of being replaced by the refusal. The second read must return 0 here too.
        c.call(transfer_, earlier);
        EXPECT_EQ(reportOf(earlier), (tReport{-1, "earlier", 1}));
    }
}

class tImmediateTransferBroker : public tLoadedModuleTest {};

TEST_F(tImmediateTransferBroker, TheAbstractClassesAreRegisteredButNotMade) {
    for (const char* name : {"nQXVEXOP100::tBaseInputImmediateTransferPrimitive",
                             "nQXVEXOP100::iInputImmediateTransferPrimitiveFactory"}) {
        SCOPED_TRACE(name);
        // Starts at 0, so the code checked below can only have come from createObject, which
        // reports the failure there and returns null.
        std::int32_t code = 0;
        EXPECT_EQ(nQXVUX100::createObject<nQXVUX100::tObject>(name, code), nullptr);
        EXPECT_EQ(code, -88306);
    }
}

}  // namespace
}  // namespace qxtest
