// The chip library's DMA channel over the virtual bridge and a real interrupt manager: its place in
// the bridge, its registration and event enables, the events it hands its observer, and the
// register operations the stream engine calls.
#include "tIrqTest.h"

#include "qxkdx3/tKDX3_DMAChannel.h"
#include "support/makeFailed.h"

#include <array>
#include <atomic>
#include <thread>
#include <functional>

namespace {

using nQXKDX3100::tKDX3_DMAChannel;
using nQXVEXOR100::nQXADUB000::tDREVOKLink;
using qxtest::R;
using qxtest::R64;
using qxtest::tAccessLog;
using qxtest::tCallLog;
using qxtest::W;
using qxtest::W64;

class tRecordingObserver : public nQXKDX3100::iKDX3_DMAEventObserver {
public:
    tRecordingObserver(std::string name, tCallLog& log) : name_(std::move(name)), log_(log) {}
    void handleEvent26() override { log_.push_back(name_ + " 26"); }
    void handleEvent15() override { log_.push_back(name_ + " 15"); }
    void handleEvent27() override { log_.push_back(name_ + " 27"); }
    void handleBoundaryEvent() override { log_.push_back(name_ + " boundary"); }

private:
    std::string name_;
    tCallLog& log_;
};

class tKDX3DMAChannelTest : public qxtest::tIrqTest {
protected:
    void SetUp() override {
        tIrqTest::SetUp();
        manager_ = buildManager();
    }
    void TearDown() override {
        manager_.reset();
        tIrqTest::TearDown();
    }

    std::unique_ptr<tManager> manager_;
    tRecordingObserver observer_{"observer", log_};
    qxtest::tRecordingIOHandler lines_{log_};
};

// Channel 3 lies at 0x2300 (256-byte blocks from 0x2000); the observer's registration comes first,
// the event enables only after it.
TEST_F(tKDX3DMAChannelTest, RegistersWithTheManagerThenEnablesItsEvents) {
    qxbench::startAccessLog();
    tKDX3_DMAChannel channel(manager_.get(), &window_, 3);
    EXPECT_EQ(takeAccesses(),
              (tAccessLog{R(0x0C, 0x50389030), R(0x1C, 0x2000), W(0x2354, 1), W(0x2358, 2), W(0x2354, 2)}));
    EXPECT_EQ(channel.getChannelNumber(), 3u);

    nQXHLOG100::tStatus2 status;
    bar_.poke32(0x2354, 0x00000802);  // a mode bit the enables must keep
    channel.setObserver(&observer_, status);
    EXPECT_EQ(takeAccesses(), (tAccessLog{W(0x5C, 0x80000000), R(0x2354, 0x802), W(0x2354, 0x0E008802)}));

    tRecordingObserver other{"other", log_};
    channel.setObserver(&other, status);
    EXPECT_EQ(takeAccesses(), (tAccessLog{W(0x5C, 0x80000000)})) << "the enables are written once";

    channel.clearObserver(status);
    EXPECT_EQ(takeAccesses(), (tAccessLog{R(0x2354, 0x0E008802), W(0x2354, 0x802), W(0x5C, 0x40000000)}));
    EXPECT_EQ(status.code, 0);
}

// A channel the manager has no room for is refused; its events stay off, since their words would
// reach nobody and the end of a run would never be seen.
TEST_F(tKDX3DMAChannelTest, ARefusedRegistrationEnablesNoEvent) {
    tKDX3_DMAChannel channel(manager_.get(), &window_, 9);
    qxbench::startAccessLog();
    nQXHLOG100::tStatus2 status;
    channel.setObserver(&observer_, status);
    EXPECT_EQ(status.code, -50150);
    EXPECT_TRUE(takeAccesses().empty());
}

TEST_F(tKDX3DMAChannelTest, EventsReachTheObserverInOrderAndTheEndOfARunIsSeen) {
    struct tCase {
        std::uint32_t word;
        tCallLog calls;
        bool activeAfter;
    };
    const tCase cases[] = {
        {0x0C000000, {"observer 27", "observer 26"}, false},
        {0x02008000, {"observer boundary", "observer 15"}, false},
        {0x0E008000, {"observer 27", "observer 26", "observer boundary", "observer 15"}, false},
        {0x02000000, {"observer boundary"}, true},
        {0x01003000, {}, true},  // events that are never enabled
        {0x10000003, {}, true},
    };
    tKDX3_DMAChannel channel(manager_.get(), &window_, 3);
    nQXHLOG100::tStatus2 status;
    channel.setObserver(&observer_, status);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.word);
        log_.clear();
        channel.start(tDREVOKLink{0x1000, 64}, false, status);
        channel.handleInterrupt(c.word);
        EXPECT_EQ(log_, c.calls);
        EXPECT_EQ(channel.isActive(status), c.activeAfter);
    }
    channel.clearObserver(status);
    EXPECT_EQ(status.code, 0);
}

// Without an observer a word changes nothing; after clearObserver no event is enabled, so none is
// called, but the end of a run is still seen.
TEST_F(tKDX3DMAChannelTest, WithoutAnObserverWordsCallNobody) {
    nQXHLOG100::tStatus2 status;
    tKDX3_DMAChannel channel(manager_.get(), &window_, 3);
    channel.start(tDREVOKLink{0x1000, 64}, false, status);
    channel.handleInterrupt(0x08000000);
    EXPECT_TRUE(channel.isActive(status));

    channel.setObserver(&observer_, status);
    channel.clearObserver(status);
    channel.handleInterrupt(0x08000000);
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(channel.isActive(status));
}

// A word of the channel's own number travels from the bridge through the manager's drain.
TEST_F(tKDX3DMAChannelTest, TheDrainHandsTheChannelItsWords) {
    nQXHLOG100::tStatus2 status;
    tKDX3_DMAChannel channel(manager_.get(), &window_, 5);
    channel.setObserver(&observer_, status);
    channel.start(tDREVOKLink{0x1000, 64}, true, status);
    ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 2>{0x50000003, 0x1A000005}, {}));
    {
        qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
        manager_->handleSecondaryInterrupt();
    }
    EXPECT_EQ(log_, (tCallLog{"observer 27", "observer boundary"}));
    EXPECT_FALSE(channel.isActive(status));
    channel.clearObserver(status);
}

// Whoever registered the channel lets go whatever happened before: clearObserver runs on a failed
// status too, and a channel destroyed while observed unregisters itself. Afterwards the bridge
// interrupt is masked and a word of the channel's number reaches nobody.
TEST_F(tKDX3DMAChannelTest, TheChannelLetsGoOfTheManagerOnAFailedStatusAndWhenDestroyed) {
    struct tCase {
        const char* name;
        std::function<void(std::unique_ptr<tKDX3_DMAChannel>&)> letGo;
    };
    const tCase cases[] = {
        {"cleared on a status that holds an error",
         [](auto& channel) {
             nQXHLOG100::tStatus2 failed;
             qxtest::makeFailed(failed);
             channel->clearObserver(failed);
             EXPECT_EQ(failed.code, qxtest::kIncomingError);
             channel.reset();
         }},
        {"destroyed while observed", [](auto& channel) { channel.reset(); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        auto channel = std::make_unique<tKDX3_DMAChannel>(manager_.get(), &window_, 3);
        nQXHLOG100::tStatus2 status;
        channel->setObserver(&observer_, status);
        ASSERT_EQ(status.code, 0);
        qxbench::startAccessLog();
        c.letGo(channel);
        EXPECT_EQ(takeAccesses(), (tAccessLog{R(0x2354, 0x0E008002), W(0x2354, 2), W(0x5C, 0x40000000)}));
        EXPECT_FALSE(bridge_.interruptEnabled());
        // The drain drops the word: its channel has no handler any more.
        manager_->registerIOHandler(&lines_, 0, status);
        ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 1>{0x1A000003}, {}));
        qxtest::atDeferredLevel([this] { manager_->handleSecondaryInterrupt(); });
        manager_->unregisterIOHandler(0, status);
        EXPECT_EQ(status.code, 0);
        EXPECT_TRUE(log_.empty());
    }
}

// The operations the stream engine calls, each with the registers it touches; none of them acts on
// a status that holds an error.
TEST_F(tKDX3DMAChannelTest, RegisterOperationsOfTheStreamEngine) {
    tKDX3_DMAChannel channel(manager_.get(), &window_, 3);
    bar_.poke(0x23A0, 8, 0x00000001C0DE0000);
    bar_.poke32(0x2360, 0x4000);
    struct tCase {
        const char* name;
        std::function<void(nQXHLOG100::tStatus2&)> operation;
        tAccessLog accesses;
    };
    const tCase cases[] = {
        {"start",
         [&](auto& s) {
             channel.start(tDREVOKLink{0x123456789000, 0x40}, false, s);
         },
         {W64(0x2348, 0x123456789000), W(0x2350, 0x40), W(0x2358, 1)}},
        {"start with the flag",
         [&](auto& s) {
             channel.start(tDREVOKLink{0x2000, 0x10}, true, s);
         },
         {W64(0x2348, 0x2000), W(0x2350, 0x10), W(0x2358, 5)}},
        {"stop", [&](auto& s) { channel.stop(s); }, {W(0x2358, 2)}},
        {"boundary address",
         [&](auto& s) { channel.writeBoundaryAddress(0xABCD0000, s); },
         {W64(0x2390, 0xABCD0000), W(0x2358, 0x02000000)}},
        {"current address",
         [&](auto& s) { EXPECT_EQ(channel.readCurrentAddress(s), s.isFatal() ? 0 : 0x1C0DE0000u); },
         {R64(0x23A0, 0x1C0DE0000)}},
    };
    qxbench::startAccessLog();
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        nQXHLOG100::tStatus2 failed;
        failed.code = -50003;
        c.operation(failed);
        EXPECT_TRUE(takeAccesses().empty());
        nQXHLOG100::tStatus2 status;
        c.operation(status);
        EXPECT_EQ(takeAccesses(), c.accesses);
    }
    EXPECT_EQ(bar_.peek(0x2348, 8), 0x2000u);
    EXPECT_EQ(bar_.peek(0x2390, 8), 0xABCD0000u);
    nQXHLOG100::tStatus2 failed;
    failed.code = -50003;
    EXPECT_FALSE(channel.isActive(failed));
    nQXHLOG100::tStatus2 status;
    EXPECT_TRUE(channel.isActive(status)) << "a stop leaves the channel active until its run ends";

    channel.writeCommand4();
    EXPECT_EQ(channel.readStatus(), 0x4000u);
    EXPECT_EQ(takeAccesses(), (tAccessLog{W(0x2358, 4), R(0x2360, 0x4000)}));
}

// A channel whose block lies beyond the bridge window reports -50150 from every operation that takes
// a status, and touches no register of its own.
TEST_F(tKDX3DMAChannelTest, AChannelWithoutABlockReportsAndTouchesNothing) {
    bar_.poke32(0x0C, 0xFFFFFFFF);
    bar_.poke32(0x1C, 0xFFFFFFFF);
    tKDX3_DMAChannel channel(manager_.get(), &window_, 2);
    qxbench::startAccessLog();
    const std::function<void(nQXHLOG100::tStatus2&)> operations[] = {
        [&](auto& s) { channel.setObserver(&observer_, s); },
        [&](auto& s) { channel.readCurrentAddress(s); },
        [&](auto& s) { channel.isActive(s); },
        [&](auto& s) {
            channel.start({0x1000, 64}, false, s);
        },
        [&](auto& s) { channel.stop(s); },
        [&](auto& s) { channel.writeBoundaryAddress(0x2000, s); },
    };
    for (const auto& operation : operations) {
        nQXHLOG100::tStatus2 status;
        operation(status);
        EXPECT_EQ(status.code, -50150);
        ASSERT_NE(status.description, nullptr);
        EXPECT_STREQ(status.description->getFileName(), "qxkdx3/tKDX3_DMAChannel");
    }
    channel.writeCommand4();
    EXPECT_EQ(channel.readStatus(), 0u);
    nQXHLOG100::tStatus2 status;
    channel.clearObserver(status);
    EXPECT_EQ(status.code, 0);
    // Only the manager's own write: the channel had never enabled its source.
    EXPECT_EQ(takeAccesses(), (tAccessLog{W(0x5C, 0x40000000)}));
    EXPECT_TRUE(qxbench::takeFailures().empty());
}

// The drain reads the event enables and clears the active flag while the caller's thread changes
// both: the ThreadSanitizer build shows any access that is neither atomic nor under the drain's lock.
TEST_F(tKDX3DMAChannelTest, TheDrainAndTheCallersThreadShareTheFlagsSafely) {
    tKDX3_DMAChannel channel(manager_.get(), &window_, 5);
    nQXHLOG100::tStatus2 status;
    channel.setObserver(&observer_, status);
    ASSERT_EQ(status.code, 0);
    constexpr int kRounds = 300;
    std::atomic<bool> done{false};
    std::thread drain([&] {
        qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
        while (!done.load()) {
            bridge_.raiseInterrupt(std::array<std::uint32_t, 1>{0x18000005}, {});
            manager_->handleSecondaryInterrupt();
        }
    });
    int seenActive = 0;
    for (int round = 0; round < kRounds; ++round) {
        nQXHLOG100::tStatus2 local;
        channel.start(tDREVOKLink{0x1000, 64}, false, local);
        if (channel.isActive(local)) ++seenActive;
        channel.clearObserver(local);
        channel.setObserver(&observer_, local);
        EXPECT_EQ(local.code, 0);
    }
    done.store(true);
    drain.join();
    channel.clearObserver(status);
    EXPECT_EQ(status.code, 0);
    for (const std::string& call : log_) EXPECT_EQ(call, "observer 27");
    EXPECT_LE(seenActive, kRounds);
}

}  // namespace
