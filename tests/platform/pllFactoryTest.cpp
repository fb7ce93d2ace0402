// The chip resource library's PLL factory and release function, and the PLL's post-flush strategy:
// what the board devices build on.
#include "dubFixture.h"

#include "support/tReport.h"

#include <qx/bench/kdx3r.h>
#include <qx/bench/testbench.h>
#include <qx/kdx3r/tPLLPrimitive.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3R100::tPLLPrimitive;
using nQXKDX3R100::tPLLPrimitiveParameterPCIUniversal;

// Base of the PLL tests. TearDown sets both injected failures back to 0 so that none carries into
// the next test, as the failed-registration test leaves its own set. It then checks that no PLL is
// still live.
class tPLLFactory : public qxtest::tDubTest {
protected:
    void TearDown() override {
        qxbench::failPLLFactory(0);
        qxbench::failPLLPostFlushRegistration(0);
        EXPECT_EQ(qxbench::livePLLPrimitives(), 0u);
        tDubTest::TearDown();
    }
};

// Notes the flag of each flush and, when code is not 0, reports that code through the flusher's
// status. The call is noted first, so a flush that ends in an error counts too.
class tRecordingStrategy : public nQXKDX3R100::iPLLPostFlushStrategy {
public:
    void onPostFlush(bool programmed, tStatus2& status) override {
        calls.push_back(programmed);
        if (code != 0) status.setCode(code, "test", "strategy", 1);
    }
    std::vector<bool> calls;
    std::int32_t code = 0;
};

TEST_F(tPLLFactory, MakesAPLLOverTheRecordAndReleasesIt) {
    // These serve as three distinct addresses: the test compares the pointers the PLL hands back
    // and never looks at the values.
    int dispatcher = 0, triggers = 0, window = 0;
    const tPLLPrimitiveParameterPCIUniversal record{&dispatcher, &triggers, &window, 1, 0, 2};
    tStatus2 failed;
    failed.setCode(-1, "test", "test", 1);
    const std::int64_t live = qxbench::liveAllocations();
    tStatus2 status;
    tPLLPrimitive* pll = nQXKDX3R100::makePLLPrimitive(record, status);
    ASSERT_NE(pll, nullptr);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(qxbench::livePLLPrimitives(), 1u);
    EXPECT_EQ(qxbench::liveAllocations(), live + 1);
    EXPECT_EQ(pll->getParameters().generalDispatcher, &dispatcher);
    EXPECT_EQ(pll->getParameters().triggers, &triggers);
    EXPECT_EQ(pll->getParameters().bridgeWindow, &window);
    EXPECT_EQ(pll->getParameters().busKindFlag, 1u);
    EXPECT_EQ(pll->getParameters().variant, 2u);

    nQXKDX3R100::releasePLLPrimitive(pll, failed);  // releases whatever the status holds
    EXPECT_EQ(qxbench::livePLLPrimitives(), 0u);
    EXPECT_EQ(qxbench::liveAllocations(), live);
    nQXKDX3R100::releasePLLPrimitive(nullptr, status);
}

TEST_F(tPLLFactory, RefusesAndFailsWithoutMakingAnything) {
    struct tCase {
        const char* what;
        tPLLPrimitiveParameterPCIUniversal record;
        std::int32_t injected;  // the factory's failure; 0: none
        bool failAllocation;
        std::int32_t code;
    };
    // The limits lie just past accepted values: the test above makes a PLL with bus-kind flag 1
    // and variant 2. An empty record is valid, so the last two cases fail from the injected fault
    // alone.
    const tCase cases[] = {
        {"bus-kind flag 2", {nullptr, nullptr, nullptr, 2, 0, 0}, 0, false, -50150},
        {"variant 3", {nullptr, nullptr, nullptr, 0, 0, 3}, 0, false, -50150},
        {"a failure injected", {}, -50103, false, -50103},
        {"no memory", {}, 0, true, -50352},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t live = qxbench::liveAllocations();
        qxbench::failPLLFactory(c.injected);
        if (c.failAllocation) qxbench::failNthAllocation(1);
        tStatus2 status;
        EXPECT_EQ(nQXKDX3R100::makePLLPrimitive(c.record, status), nullptr);
        EXPECT_EQ(status.code, c.code);
        status.clear();  // its report's description
        EXPECT_EQ(qxbench::liveAllocations(), live);
        // Clears both faults so that the next case starts without them.
        qxbench::clearAllocationFaults();
        qxbench::failPLLFactory(0);
    }
    // A status that already holds an error makes the factory return null and keeps its code, here
    // -1.
    tStatus2 failed;
    failed.setCode(-1, "test", "test", 1);
    EXPECT_EQ(nQXKDX3R100::makePLLPrimitive({}, failed), nullptr);
    EXPECT_EQ(failed.code, -1);
}

TEST_F(tPLLFactory, AFlushCallsTheRegisteredStrategyWithItsFlagAndStatus) {
    tStatus2 status;
    tPLLPrimitive* pll = nQXKDX3R100::makePLLPrimitive({}, status);
    ASSERT_NE(pll, nullptr);
    tRecordingStrategy first, second;
    // The return value tells whether a strategy was called, not whether it succeeded.
    EXPECT_FALSE(pll->flush(true, status));  // none registered

    pll->setPostFlushStrategy(&first, status);
    pll->setPostFlushStrategy(&second, status);  // in place of the first
    EXPECT_EQ(pll->getPostFlushStrategy(), &second);
    EXPECT_TRUE(pll->flush(true, status));
    EXPECT_TRUE(pll->flush(false, status));
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls, (std::vector<bool>{true, false}));

    second.code = -201015;  // the strategy's report reaches the flusher
    // True with an error in status: the strategy ran and reported -201015. The next flush gets
    // that same status and calls nothing, so the count stays at three.
    EXPECT_TRUE(pll->flush(true, status));
    EXPECT_EQ(status.code, -201015);
    EXPECT_FALSE(pll->flush(true, status));  // nothing runs on an error status
    EXPECT_EQ(second.calls.size(), 3u);

    // A fresh status is needed because status still holds the error, which alone would make the
    // flush below return false and hide whether the strategy is gone.
    tStatus2 scratch;
    pll->setPostFlushStrategy(nullptr, scratch);
    EXPECT_EQ(pll->getPostFlushStrategy(), nullptr);
    EXPECT_FALSE(pll->flush(true, scratch));
    nQXKDX3R100::releasePLLPrimitive(pll, scratch);
}

TEST_F(tPLLFactory, AFailedRegistrationRegistersNothingAndDeregistrationStillWorks) {
    tStatus2 status;
    tPLLPrimitive* pll = nQXKDX3R100::makePLLPrimitive({}, status);
    ASSERT_NE(pll, nullptr);
    tRecordingStrategy before, refused;
    pll->setPostFlushStrategy(&before, status);
    // The failure stays set for the rest of the test. Registering refused leaves before in place,
    // while passing null still works and reports 0, so an owner can withdraw its strategy even
    // then.
    qxbench::failPLLPostFlushRegistration(-50150);
    pll->setPostFlushStrategy(&refused, status);
    EXPECT_EQ(status.code, -50150);
    EXPECT_EQ(pll->getPostFlushStrategy(), &before);
    tStatus2 scratch;
    pll->setPostFlushStrategy(nullptr, scratch);
    EXPECT_EQ(scratch.code, 0);
    EXPECT_EQ(pll->getPostFlushStrategy(), nullptr);
    nQXKDX3R100::releasePLLPrimitive(pll, scratch);
}

// An owner may destroy its strategy once deregistration returns: it waits for a flush in progress.
class tBlockingStrategy : public nQXKDX3R100::iPLLPostFlushStrategy {
public:
    // Holds a flush inside the callback until release is set. The flags are atomic because the
    // flushing thread and the test thread share them.
    void onPostFlush(bool, tStatus2&) override {
        entered = true;
        while (!release) std::this_thread::yield();
        left = true;
    }
    std::atomic<bool> entered{false}, release{false}, left{false};
};

TEST_F(tPLLFactory, DeregistrationWaitsForAFlushInProgress) {
    tPLLPrimitive pll;
    tBlockingStrategy strategy;
    tStatus2 status;
    pll.setPostFlushStrategy(&strategy, status);
    std::thread flusher([&] {
        tStatus2 own;
        pll.flush(true, own);
    });
    while (!strategy.entered) std::this_thread::yield();
    std::atomic<bool> deregistered{false};
    std::thread owner([&] {
        tStatus2 own;
        pll.setPostFlushStrategy(nullptr, own);
        deregistered = true;
    });
    // Gives the owner thread time to return too early. The loop has to be bounded, since a
    // deregistration that waits as it should never sets the flag here.
    for (int i = 0; i < 1000 && !deregistered; ++i) std::this_thread::yield();
    EXPECT_FALSE(deregistered);
    // Has to come before the joins: the owner waits for the flush, and the flush waits for
    // release, so joining first would hang.
    strategy.release = true;
    owner.join();
    flusher.join();
    EXPECT_TRUE(strategy.left);
    EXPECT_TRUE(deregistered);
}

}  // namespace
