// The interrupt manager's registrations: what they write to the bridge's interrupt-control
// register, what they refuse, the build-up and its failures, and that a clear waits out a drain.
#include "tIrqTest.h"

#include "support/awaitBlockedWaiters.h"
#include "support/tAllocationFaultWalk.h"

#include <qx/bench/kernelLayer.h>

#include <array>
#include <atomic>
#include <thread>

namespace {

using qxtest::tCallLog;
using tWrites = std::vector<std::uint64_t>;

class tIrqManagerTest : public qxtest::tIrqTest {
protected:
    // One registration step, applied as the letters say: P/p set and clear the status-push handler,
    // D/d register and unregister a DMA channel, L/l an I/O line.
    void apply(tManager& manager, char op, std::uint32_t n, nQXHLOG100::tStatus2& status) {
        switch (op) {
        case 'P': manager.setStatusPushHandler(&statusPush_, status); break;
        case 'p': manager.clearStatusPushHandler(status); break;
        case 'D': manager.registerDMAHandler(&dma_, n, status); break;
        case 'd': manager.unregisterDMAHandler(n, status); break;
        case 'L': manager.registerIOHandler(&io_, n, status); break;
        case 'l': manager.unregisterIOHandler(n, status); break;
        }
    }

    class tStatusPush : public nQXKDX3100::iDREVOKStatusPushInterruptHandler {
    public:
        std::int32_t handleStatusPush(const void*) override {
            if (action) action();
            return 0;
        }
        std::function<void()> action;
    };

    tStatusPush statusPush_;
    qxtest::tRecordingDMAHandler dma_{0, log_};
    qxtest::tRecordingIOHandler io_{log_};
};

struct tStep {
    char op;
    std::uint32_t n;
};

// The interrupt is enabled exactly while some consumer is registered.
TEST_F(tIrqManagerTest, RegistrationsEnableTheInterruptWhileAConsumerIsRegistered) {
    struct tCase {
        const char* name;
        std::vector<tStep> steps;
        tWrites lastStepWrites;
        bool enabled;
    };
    const tCase cases[] = {
        {"line 0 alone", {{'L', 0}}, {0x94000600}, true},
        {"both lines", {{'L', 0}, {'L', 1}}, {0x94000A00}, true},
        {"one of two lines goes", {{'L', 0}, {'L', 1}, {'l', 1}}, {0x94000600}, true},
        {"the last line goes while a DMA handler remains",
         {{'D', 2}, {'L', 0}, {'l', 0}},
         {0x54000500, 0x80000000},
         true},
        {"the last line goes, nothing else registered", {{'L', 0}, {'l', 0}}, {0x54000500}, false},
        {"status push cleared while DMA handlers remain", {{'P', 0}, {'D', 1}, {'D', 4}, {'p', 0}}, {}, true},
        {"status push alone", {{'P', 0}}, {0x80000000}, true},
        {"a DMA handler alone", {{'D', 7}}, {0x80000000}, true},
        {"the last status-push or DMA consumer goes", {{'P', 0}, {'D', 0}, {'p', 0}, {'d', 0}}, {0x40000000}, false},
        {"the last DMA handler goes while a line remains", {{'L', 1}, {'D', 0}, {'d', 0}}, {}, true},
        {"a DMA handler joins a line", {{'L', 0}, {'D', 3}}, {0x80000000}, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto manager = buildManager();
        qxbench::startAccessLog();
        nQXHLOG100::tStatus2 status;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            if (i + 1 == c.steps.size()) takeControlWrites();
            apply(*manager, c.steps[i].op, c.steps[i].n, status);
        }
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(takeControlWrites(), c.lastStepWrites);
        EXPECT_EQ(bridge_.interruptEnabled(), c.enabled);
        qxbench::stopAccessLog();
    }
}

// A line above 1 or a channel outside the table would be written past its end, and a channel above
// 30 has no bit in the source mask.
TEST_F(tIrqManagerTest, RefusesLinesAndChannelsOutsideTheTable) {
    qxbench::tRegisterFile bar64(kBarSize, "BAR 0 with 64 channels");
    qxhw::tDrevokBridge bridge64(bar64, 64);
    const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow window64{bar64.base(), kBarSize};
    struct tCase {
        std::uint32_t channels;
        tStep step;
        bool refused;
    };
    const tCase cases[] = {
        {8, {'D', 7}, false},   {8, {'D', 8}, true},   {8, {'d', 8}, true},          {8, {'D', 0xFFFFFFFF}, true},
        {64, {'D', 30}, false}, {64, {'D', 31}, true}, {64, {'d', 31}, true},        {8, {'L', 1}, false},
        {8, {'L', 2}, true},    {8, {'l', 2}, true},   {8, {'L', 0x80000000}, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.step.op) + " " + std::to_string(c.step.n) + " of " +
                     std::to_string(c.channels));
        nQXHLOG100::tStatus2 status;
        tManager manager(c.channels == 8 ? &window_ : &window64, configuration_, 8, 3, false, c.channels, status);
        ASSERT_EQ(status.code, 0);
        qxbench::startAccessLog();
        apply(manager, c.step.op, c.step.n, status);
        if (c.refused) {
            EXPECT_EQ(status.code, -50150);
            ASSERT_NE(status.description, nullptr);
            EXPECT_STREQ(status.description->getFileName(), "qxkdx3/tKDX3InterruptManager");
            EXPECT_TRUE(qxbench::stopAccessLog().empty());
        } else {
            EXPECT_EQ(status.code, 0);
            qxbench::stopAccessLog();
        }
    }
}

TEST_F(tIrqManagerTest, AnIncomingErrorRegistersNothing) {
    auto manager = buildManager();
    qxbench::startAccessLog();
    for (char op : {'P', 'p', 'D', 'd', 'L', 'l'}) {
        SCOPED_TRACE(op);
        nQXHLOG100::tStatus2 status;
        status.code = -50003;
        apply(*manager, op, 1, status);
        EXPECT_EQ(status.code, -50003);
    }
    EXPECT_TRUE(takeControlWrites().empty());
    EXPECT_FALSE(bridge_.interruptEnabled());
}

// Every allocation of the build-up fails once in turn: the manager's own memory, the word buffer's
// pages, their kernel mapping and the DMA map's segments, the mutex, the spin lock and the handler
// table. Each failure reports its code, the bridge's buffer ends off, a built manager refuses every
// registration with that code, and nothing leaks.
TEST_F(tIrqManagerTest, EveryFailedAllocationOfTheBuildUpReportsAndLeaksNothing) {
    struct tSeen {
        std::int32_t code;
        std::string file;
        bool operator==(const tSeen&) const = default;
    };
    std::vector<tSeen> seen;
    for (qxtest::tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        nQXHLOG100::tStatus2 status;
        auto manager = buildManager(status);
        if (!walk.struck()) {
            EXPECT_EQ(status.code, 0);
            break;
        }
        ASSERT_NE(status.description, nullptr);
        seen.push_back({status.code, status.description->getFileName()});
        if (manager != nullptr) {
            qxbench::startAccessLog();
            nQXHLOG100::tStatus2 refused;
            manager->registerIOHandler(&io_, 0, refused);
            manager->handleSecondaryInterrupt();
            EXPECT_EQ(refused.code, status.code);
            EXPECT_TRUE(qxbench::stopAccessLog().empty());
        }
        manager.reset();
        status.clear();
        EXPECT_FALSE(bridge_.wordBufferOn());
        EXPECT_EQ(qxbench::liveAllocations(), live_);
    }
    const std::vector<tSeen> expected{
        {-52000, "qxadub/quarks/memory"},
        {-52000, ""},
        {-52000, ""},
        {-52000, ""},
        {-52000, ""},
        {-52000, ""},
        {-50352, "qxkdx3/tKDX3InterruptManager"},
    };
    EXPECT_EQ(seen, expected);
}

// A drain holds the spin lock while it calls handlers; a clear stores null under that lock, so it
// returns only once the handler it removes has finished, and that handler is never called again.
TEST_F(tIrqManagerTest, ClearingAHandlerWaitsOutADrainInProgress) {
    struct tCase {
        const char* name;
        std::vector<tStep> registration;
        std::array<std::uint32_t, 1> word;
        tStep clear;
    };
    const tCase cases[] = {
        // Another consumer stays, so that the clear itself need not write the control register.
        {"DMA channel", {{'P', 0}, {'D', 2}}, {0x10000002}, {'d', 2}},
        {"I/O line", {{'D', 0}, {'L', 1}}, {0x00000800}, {'l', 1}},
        {"status push", {{'D', 1}, {'P', 0}}, {0}, {'p', 0}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto manager = buildManager();
        nQXHLOG100::tStatus2 status;
        for (const tStep& step : c.registration) apply(*manager, step.op, step.n, status);
        std::atomic<int> calls{0};
        std::atomic<bool> release{false};
        const auto block = [&] {
            ++calls;
            while (!release) std::this_thread::yield();
        };
        // Only the handler that is cleared blocks and counts.
        (c.clear.op == 'd' ? dma_.action : c.clear.op == 'l' ? io_.action : statusPush_.action) = block;

        ASSERT_TRUE(bridge_.raiseInterrupt(c.word, {}));
        std::thread drain([&] {
            qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
            manager->handleSecondaryInterrupt();
        });
        while (calls == 0) std::this_thread::yield();
        std::atomic<bool> cleared{false};
        std::thread clearing([&] {
            nQXHLOG100::tStatus2 clearStatus;
            apply(*manager, c.clear.op, c.clear.n, clearStatus);
            cleared = true;
        });
        // The drain holds the manager's spin lock while its handler runs: the clear waits for it.
        EXPECT_TRUE(qxtest::awaitBlockedLockWaiters(1)) << "the clear never waited for the drain";
        EXPECT_FALSE(cleared) << "the clear returned while its handler ran";
        release = true;
        drain.join();
        clearing.join();
        EXPECT_TRUE(cleared);

        // The bridge delivers the same word again: nobody is called.
        ASSERT_TRUE(bridge_.raiseInterrupt(c.word, {}));
        {
            qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
            manager->handleSecondaryInterrupt();
        }
        EXPECT_EQ(calls, 1);
        dma_.action = io_.action = statusPush_.action = nullptr;
    }
}

}  // namespace
