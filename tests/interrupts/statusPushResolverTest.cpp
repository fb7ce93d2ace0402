// The status-push resolver: the eleven pushed group words handed to the resolvers of their groups,
// each on a status of its own; its MSI writes to the endpoint when built and destroyed.
#include "interrupts/tBlockInterruptTest.h"

#include "qxkdx3/tStatusPushingInterruptResolver.h"
#include "support/awaitBlockedWaiters.h"
#include "support/flushEveryWritable.h"

#include <qx/bench/executionLevel.h>

#include <atomic>
#include <thread>

namespace qxtest {
namespace {

using namespace nQXKDX3100;
using nQXHLOG100::tStatus2;

class tStatusPushResolver : public tBlockInterruptTest {
protected:
    void SetUp() override {
        tBlockInterruptTest::SetUp();
        // The endpoint's registers as a running board holds them: nothing dirty.
        flushEveryWritable(endpoint_->map);
        takeAccesses();
    }
};

// Notes the group it was called for (by the word's place in the block) and the status it got.
class tGroupResolver : public iInterruptResolver {
public:
    tGroupResolver(const std::uint16_t* block, tCallLog& log, std::int32_t result = 1)
        : block_(block), log_(log), result_(result) {}
    std::int32_t resolve(const std::uint16_t* words, tStatus2& status) override {
        log_.push_back("group " + std::to_string(words - block_) + " word " + std::to_string(*words) + " status " +
                       std::to_string(status.code));
        if (failWith != 0) status.setCode(failWith, "test", "test", 1);
        return result_;
    }
    std::int32_t failWith = 0;

private:
    const std::uint16_t* block_;
    tCallLog& log_;
    std::int32_t result_;
};

TEST_F(tStatusPushResolver, EachNonZeroWordReachesTheResolverOfItsGroup) {
    tStatus2 status;
    tStatusPushingInterruptResolver resolver(&endpoint_->map, status);
    ASSERT_EQ(status.code, 0);
    std::uint16_t block[11] = {};
    tGroupResolver ai(block, log_), general(block, log_), counter2(block, log_, 0);
    resolver.setResolver(&ai, 0, status);
    resolver.setResolver(&counter2, 4, status);
    resolver.setResolver(&general, 10, status);
    ASSERT_EQ(status.code, 0);

    struct tCase {
        const char* name;
        std::vector<std::pair<int, std::uint16_t>> words;
        std::int32_t result;
        tCallLog calls;
    };
    const tCase cases[] = {
        {"all zero", {}, 0, {}},
        {"AI and general", {{0, 0x0100}, {10, 0x0001}}, 1, {"group 0 word 256 status 0", "group 10 word 1 status 0"}},
        // Slot 8 (input timer 0) is empty: its word is skipped.
        {"an empty slot", {{8, 0x0040}}, 0, {}},
        // The last non-zero result counts; a zero one does not replace it.
        {"a resolver that answers 0",
         {{0, 0x2}, {4, 0x4}},
         1,
         {"group 0 word 2 status 0", "group 4 word 4 status 0"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        std::fill(std::begin(block), std::end(block), 0);
        for (auto [group, word] : c.words) block[group] = word;
        tStatus2 s;
        EXPECT_EQ(resolver.resolve(block, s), c.result);
        EXPECT_EQ(log_, c.calls);
        EXPECT_EQ(s.code, 0);
    }
}

// A group whose resolver fails does not keep the later groups from theirs: each gets a fresh status,
// and the caller's status collects the error.
TEST_F(tStatusPushResolver, AFailedGroupDoesNotSilenceTheLaterOnes) {
    tStatus2 status;
    tStatusPushingInterruptResolver resolver(&endpoint_->map, status);
    std::uint16_t block[11] = {0x1, 0, 0x2, 0, 0, 0, 0, 0, 0, 0, 0x1};
    tGroupResolver ai(block, log_), counter0(block, log_), general(block, log_);
    ai.failWith = -50150;
    resolver.setResolver(&ai, 0, status);
    resolver.setResolver(&counter0, 2, status);
    resolver.setResolver(&general, 10, status);
    tStatus2 s;
    EXPECT_EQ(resolver.resolve(block, s), 1);
    EXPECT_EQ(log_, (tCallLog{"group 0 word 1 status 0", "group 2 word 2 status 0", "group 10 word 1 status 0"}));
    EXPECT_EQ(s.code, -50150);
}

// Entered with an error already in the status, resolve calls no group's resolver, returns 0 and
// leaves the status as it was.
TEST_F(tStatusPushResolver, AnIncomingErrorResolvesNothing) {
    tStatus2 status;
    tStatusPushingInterruptResolver resolver(&endpoint_->map, status);
    std::uint16_t block[11] = {0x1, 0, 0x2, 0, 0, 0, 0, 0, 0, 0, 0x1};
    tGroupResolver ai(block, log_), counter0(block, log_), general(block, log_);
    resolver.setResolver(&ai, 0, status);
    resolver.setResolver(&counter0, 2, status);
    resolver.setResolver(&general, 10, status);
    ASSERT_EQ(status.code, 0);
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_EQ(resolver.resolve(block, failed), 0);
    EXPECT_EQ(log_, tCallLog{});
    EXPECT_EQ(failed.code, -1);
}

TEST_F(tStatusPushResolver, SetResolverTakesElevenSlots) {
    tStatus2 status;
    tStatusPushingInterruptResolver resolver(&endpoint_->map, status);
    std::uint16_t block[11] = {};
    block[10] = 1;
    tGroupResolver general(block, log_);
    for (std::int32_t index : {-1, 11}) {
        tStatus2 s;
        resolver.setResolver(&general, index, s);
        expectReport(s, -50150, "qxkdx3/tStatusPushingInterruptResolver", 61);
    }
    tStatus2 failed;
    makeFailed(failed);
    resolver.setResolver(&general, 10, failed);
    tStatus2 s;
    EXPECT_EQ(resolver.resolve(block, s), 0);
    resolver.setResolver(&general, 10, s);
    EXPECT_EQ(resolver.resolve(block, s), 1);
}

// A resolver whose call, once armed, stays inside until its slot of the owner names another
// resolver, so that a change of the slot always meets it there. Calls are counted as they enter.
class tLingeringResolver : public iInterruptResolver {
public:
    std::int32_t resolve(const std::uint16_t*, tStatus2&) override {
        calls.fetch_add(1);
        if (linger.exchange(false)) {
            inside.store(true);
            eventually([this] { return owner->getResolver(0) != this; });
            inside.store(false);
        }
        return 1;
    }
    const tStatusPushingInterruptResolver* owner = nullptr;
    std::atomic<bool> linger{false};
    std::atomic<bool> inside{false};
    std::atomic<std::uint32_t> calls{0};
};

// A slot changed while the drain runs resolve on another thread: setResolver returns only once the
// old resolver has left, and it is not called again, so its owner may destroy it then. The
// ThreadSanitizer build also sees every slot access that is neither atomic nor ordered.
TEST_F(tStatusPushResolver, ASlotChangedWhileTheDrainRunsWaitsOutTheOldResolver) {
    tStatus2 status;
    tStatusPushingInterruptResolver resolver(&endpoint_->map, status);
    std::uint16_t block[11] = {0x1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    tLingeringResolver resolvers[2];
    for (tLingeringResolver& r : resolvers) r.owner = &resolver;
    resolver.setResolver(&resolvers[0], 0, status);
    ASSERT_EQ(status.code, 0);
    std::atomic<bool> done{false};
    std::thread drain([&] {
        qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
        while (!done.load()) {
            tStatus2 local;
            resolver.resolve(block, local);
        }
    });
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        tLingeringResolver& old = resolvers[round % 2];
        tLingeringResolver& next = resolvers[(round + 1) % 2];
        old.linger.store(true);
        ASSERT_TRUE(eventually([&] { return old.inside.load(); }));
        resolver.setResolver(&next, 0, status);
        EXPECT_FALSE(old.inside.load()) << "the old resolver still runs";
        const std::uint32_t oldCalls = old.calls.load();
        const std::uint32_t nextCalls = next.calls.load();
        ASSERT_TRUE(eventually([&] { return next.calls.load() > nextCalls; }));
        EXPECT_EQ(old.calls.load(), oldCalls) << "the old resolver was called again";
    }
    resolver.setResolver(nullptr, 0, status);
    done.store(true);
    drain.join();
    EXPECT_EQ(status.code, 0);
}

// Building enables MSI (0x2204 bit 0, then the flush read of 0x2200) and clears the low byte of the MSI
// base address first when it is set; destroying disables it (bit 1). The bits self-clear in the shadow.
TEST_F(tStatusPushResolver, BuildingEnablesAndDestroyingDisablesTheEndpointsMSI) {
    auto& map = endpoint_->map;
    {
        tStatus2 status;
        auto resolver = std::make_unique<tStatusPushingInterruptResolver>(&map, status);
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(takeAccesses(false), (tAccessLog{W(0x2204, 0x1), R(0x2200, 0)}));
        EXPECT_TRUE(board_.interrupts().msiEnabled());
        EXPECT_EQ(map.MSI_ControlStatusReg.shadow, 0u);
        resolver.reset();
        EXPECT_EQ(takeAccesses(false), (tAccessLog{W(0x2204, 0x2), R(0x2200, 0)}));
        EXPECT_FALSE(board_.interrupts().msiEnabled());
    }
    {
        map.MSI_BaseAddressReg.setRegister(0xFEE001A5, nullptr);
        map.MSI_BaseAddressReg.flush(nullptr, false);
        map.MSI_ControlStatusReg.setRegister(0x100, nullptr);
        map.MSI_ControlStatusReg.flush(nullptr, false);
        takeAccesses();
        tStatus2 status;
        tStatusPushingInterruptResolver resolver(&map, status);
        EXPECT_EQ(takeAccesses(false), (tAccessLog{W(0x2208, 0xFEE00100), W(0x2204, 0x101), R(0x2200, 0)}));
    }
    takeAccesses();
    {
        tStatus2 failed;
        makeFailed(failed);
        tStatusPushingInterruptResolver resolver(&map, failed);
        EXPECT_EQ(takeAccesses(false), tAccessLog{});
    }
    // Destruction writes whatever the construction status was.
    EXPECT_EQ(takeAccesses(false), (tAccessLog{W(0x2204, 0x102), R(0x2200, 0)}));
}

}  // namespace
}  // namespace qxtest
