// The framework interfaces the acquisition primitives use: the PLL's observers, the system time,
// the time-stamp sink, the memory output stream and the software event sink.
#include "dubFixture.h"

#include <qx/boft/iInputStream.h>
#include <qx/boft/iOutputStream.h>
#include <qx/boft/iTimeStampSink.h>
#include <qx/dub/sysInfo.h>
#include <qx/kdx3r/tPLLPrimitive.h>
#include <qx/ven/iSoftwareEventSink.h>

#include <array>
#include <atomic>
#include <thread>

namespace {

using tFrameworkInterfaces = qxtest::tDubTest;
using nQXHLOG100::tStatus2;

// Counts its notifications and keeps the last change. The members are plain because the test
// notifies from its own thread.
class tCountingObserver : public nQXKDX3R100::iPLLObserver {
public:
    void notify(std::uint32_t change, tStatus2&) override {
        ++calls;
        last = change;
    }
    std::uint32_t calls = 0;
    std::uint32_t last = 0;
};

TEST_F(tFrameworkInterfaces, PLLNotifiesOnlyItsActiveObserversAndKeepsFour) {
    nQXKDX3R100::tPLLPrimitive pll;
    tCountingObserver observers[5];
    tStatus2 status;
    for (int i = 0; i < 4; ++i) pll.addObserver(&observers[i], status);
    // All four places are taken here, yet a known observer is no error; only a new one is refused.
    pll.addObserver(&observers[0], status);  // a second registration changes nothing
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(pll.observerCount(), 4u);
    pll.addObserver(&observers[4], status);
    EXPECT_EQ(status.code, -50150);

    // The first status keeps its error from the fifth registration, so the next calls get a new
    // one.
    tStatus2 fresh;
    pll.activate(&observers[1], fresh);
    pll.activate(&observers[2], fresh);
    pll.deactivate(&observers[2], fresh);
    ASSERT_EQ(fresh.code, 0);
    // Returns how many observers were told. Registering is not enough: 0 and 3 were never
    // activated and 2 was deactivated again, which leaves 1.
    EXPECT_EQ(pll.notifyObservers(nQXKDX3R100::iPLLObserver::kLockLost), 1u);
    EXPECT_EQ(observers[1].calls, 1u);
    EXPECT_EQ(observers[1].last, nQXKDX3R100::iPLLObserver::kLockLost);
    EXPECT_EQ(observers[0].calls + observers[2].calls + observers[3].calls, 0u);
    // Counts the calls, not the observers active now: two activations stay two after the
    // deactivation.
    EXPECT_EQ(pll.activations(), 2u);
    EXPECT_EQ(pll.deactivations(), 1u);

    // An observer can be removed while it is still active.
    pll.removeObserver(&observers[1], fresh);
    EXPECT_FALSE(pll.isRegistered(&observers[1]));
    EXPECT_EQ(pll.notifyObservers(nQXKDX3R100::iPLLObserver::kLockLost), 0u);
    pll.activate(&observers[1], fresh);  // no longer registered
    EXPECT_EQ(fresh.code, -50150);
    tStatus2 null;
    pll.addObserver(nullptr, null);
    EXPECT_EQ(null.code, -50004);
}

// An observer that blocks inside its notification until released.
class tBlockingObserver : public nQXKDX3R100::iPLLObserver {
public:
    void notify(std::uint32_t, tStatus2&) override {
        entered = true;
        while (!release) std::this_thread::yield();
        // Set last, so the test can tell that the notification ran to its end.
        left = true;
    }
    std::atomic<bool> entered{false}, release{false}, left{false};
};

TEST_F(tFrameworkInterfaces, PLLRemovalWaitsForANotificationInProgress) {
    nQXKDX3R100::tPLLPrimitive pll;
    tBlockingObserver observer;
    tStatus2 status;
    pll.addObserver(&observer, status);
    pll.activate(&observer, status);
    std::thread notifier([&] { pll.notifyObservers(nQXKDX3R100::iPLLObserver::kReprogrammed); });
    while (!observer.entered) std::this_thread::yield();
    std::atomic<bool> removed{false};
    std::thread remover([&] {
        tStatus2 local;
        pll.removeObserver(&observer, local);
        removed = true;
    });
    // Gives the remover up to 1000 chances to return too early. The loop is bounded because the
    // expected outcome is that nothing happens.
    for (int i = 0; i < 1000 && !removed; ++i) std::this_thread::yield();
    EXPECT_FALSE(removed);
    // Has to come before the joins: both threads wait for it, the notifier directly and the
    // remover through the notification.
    observer.release = true;
    remover.join();
    notifier.join();
    EXPECT_TRUE(observer.left);
    EXPECT_TRUE(removed);
}

TEST_F(tFrameworkInterfaces, SystemTimeIsTheHandClockInSecondsWithSixtyFourFractionBits) {
    struct tCase {
        std::uint64_t nanoseconds;
        tDUBTime128 expected;
    };
    // The expected time lists the fraction in units of 2^-64 s first, then the whole seconds:
    // 2250000000 ns is 2.25 s, so 0.25 * 2^64 = 0x4000000000000000 and 2.
    const tCase cases[] = {
        {0, {0, 0}},
        {500000000, {0x8000000000000000ull, 0}},
        {2250000000, {0x4000000000000000ull, 2}},
        {1, {18446744073ull, 0}},  // 2^64 / 10^9, rounded down
    };
    for (const auto& c : cases) {
        qxbench::resetClock();
        qxbench::advanceClock(c.nanoseconds);
        std::int32_t status = 0;
        EXPECT_EQ(tDUBSysInfo::getTime(&status), c.expected) << c.nanoseconds;
        EXPECT_EQ(qxbench::clockNanoseconds(), c.nanoseconds) << "a time stamp moves no clock";
    }
    std::int32_t failed = -1;
    qxbench::advanceClock(1000000000);
    // An incoming error gives a zero time, although the clock stands at 1000000001 ns.
    EXPECT_EQ(tDUBSysInfo::getTime(&failed), (tDUBTime128{0, 0}));
    EXPECT_EQ(tDUBSysInfo::getTime(nullptr).integer, 1u);
}

// Updates are copied in order until the memory is full; what does not fit is refused, as are null
// data and the second entry, and nothing is taken on an error status.
TEST_F(tFrameworkInterfaces, TheMemoryOutputStreamTakesWhatFits) {
    // Three updates of two samples fill six elements; the seventh has to stay 0 and would show a
    // write past the end.
    std::array<std::uint16_t, 7> memory{};
    nQXBOFT100::tMemoryOutputStream stream(memory.data(), 4, 3);  // two 16-bit samples an update
    const std::uint16_t values[] = {1, 2, 3, 4, 5, 6, 7, 8};
    tStatus2 status;
    // Null data is accepted when there are no updates to copy.
    EXPECT_EQ(stream.write(0, 0, nullptr, nullptr, status), 0u);
    EXPECT_EQ(stream.write(2, 0xFFFFFFFF, values, nullptr, status), 2u);
    EXPECT_EQ(status.code, 0);
    // Two updates are stored and there is room for three: of the two offered, the one with 5 and 6
    // is taken, the count is 1 and the status gets the error.
    EXPECT_EQ(stream.write(2, 0, values + 4, nullptr, status), 1u);
    EXPECT_EQ(status.code, -50150);
    EXPECT_EQ(memory, (std::array<std::uint16_t, 7>{1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(stream.write(1, 0, values, nullptr, status), 0u);  // the error stays: nothing taken
    EXPECT_EQ(stream.updatesWritten(), 3u);

    // Sets the count of written updates back to 0, so the refusals below can be checked against
    // it.
    stream.rewind();
    tStatus2 null;
    EXPECT_EQ(stream.write(1, 0, nullptr, nullptr, null), 0u);
    EXPECT_EQ(null.code, -50004);
    tStatus2 second;
    EXPECT_EQ(stream.writeSecond(1, 0, values, nullptr, second), 0u);
    EXPECT_EQ(second.code, -200454);
    EXPECT_EQ(stream.updatesWritten(), 0u);
    nQXBOFT100::iOutputStream& face = stream;
    EXPECT_EQ(face.___TEXHUNDynamicCast(&nQXBOFT100::iOutputStream::___classID), &face);
    EXPECT_EQ(face.___TEXHUNDynamicCast(&nQXBOFT100::iInputStream::___classID), nullptr);
}

TEST_F(tFrameworkInterfaces, SinksKeepWhatTheyAreGivenAndRefuseOnAnError) {
    nQXBOFT100::tTimeStampSink sink;
    const tDUBTime128 time{1, 2}, interval{3, 0};
    tStatus2 status;
    sink.setFirstSampleTime(&time, status);
    sink.setSampleInterval(&interval, status);
    EXPECT_EQ(sink.getFirstSampleTime(), time);
    EXPECT_EQ(sink.getSampleInterval(), interval);
    sink.setSampleInterval(nullptr, status);
    EXPECT_EQ(status.code, -50004);
    sink.setFirstSampleTime(&interval, status);  // the error stays: nothing taken
    EXPECT_EQ(sink.getFirstSampleTime(), time);
    // The refused second call is not counted.
    EXPECT_EQ(sink.timeCalls(), 1u);
    EXPECT_EQ(sink.___TEXHUNDynamicCast(&nQXBOFT100::iTimeStampSink::___classID),
              static_cast<nQXBOFT100::iTimeStampSink*>(&sink));

    nQXVEN110::tSoftwareEventSink events;
    tStatus2 ok;
    events.acquire(1, ok);
    {
        nQXVEN110::tSoftwareActionForIsDoneEvent done(ok);
        events.handleEvent(done, ok);
    }
    // Asks for two users to be released where there is one: the call is refused as a whole and the
    // count stays at 1.
    events.release(2, ok);
    EXPECT_EQ(ok.code, -50150);
    EXPECT_EQ(events.users(), 1u);
    EXPECT_EQ(events.isDoneEvents(), 1u);
    nQXVEN110::tSoftwareActionForIsDoneEvent late(ok);
    // The status still holds -50150, so this event is not counted.
    events.handleEvent(late, ok);
    EXPECT_EQ(events.isDoneEvents(), 1u);
}

}  // namespace
