// Interrupts as the board takes them: the bridge writes the words into the buffer and raises its
// interrupt, the platform calls the proxy's callbacks when the bench delivers it, the manager drains
// the words to the handlers and re-arms. Also the lock discipline of handlers called from the drain.
#include "tIrqTest.h"

#include "qxkdx3/tDrevokInterruptProxy.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <array>

namespace {

using nQXKDX3100::tDrevokInterruptProxy;
using qxtest::R;
using qxtest::tAccessLog;
using qxtest::tCallLog;
using qxtest::W;

constexpr std::array<std::uint16_t, 11> kGroups{0x0100, 0x0002, 0, 0, 0, 0x0040, 0, 0, 0, 0, 0x0001};

// A board wired as the board composition wires it: the proxy is the manager's status-push and I/O
// handler with a resolver on the pushed block and resolvers on both lines; DMA channels 3 and 5
// have handlers of their own.
class tIrqDrainTest : public qxtest::tIrqTest {
protected:
    void SetUp() override {
        tIrqTest::SetUp();
        manager_ = buildManager();
        nQXHLOG100::tStatus2 status;
        proxy_ = std::make_unique<tDrevokInterruptProxy>(manager_.get(), 1, handle_, &window_, 0, status);
        proxy_->addStatusPushHandler(&pushed_, 0, 22, status);
        proxy_->addIOHandler(&line0_, 0, status);
        proxy_->addIOHandler(&line0Second_, 0, status);
        proxy_->addIOHandler(&line1_, 1, status);
        manager_->registerDMAHandler(&dma3_, 3, status);
        manager_->registerDMAHandler(&dma5_, 5, status);
        proxy_->attach(status);
        ASSERT_EQ(status.code, 0);
        deliverThroughThePlatform();
    }
    void TearDown() override {
        nQXHLOG100::tStatus2 status;
        proxy_->detach(status);
        manager_->unregisterDMAHandler(3, status);
        manager_->unregisterDMAHandler(5, status);
        EXPECT_EQ(status.code, 0);
        proxy_.reset();
        manager_.reset();
        tIrqTest::TearDown();
    }

    std::unique_ptr<tManager> manager_;
    std::unique_ptr<tDrevokInterruptProxy> proxy_;
    qxtest::tRecordingResolver pushed_{"pushed", log_};
    qxtest::tRecordingResolver line0_{"line 0", log_};
    qxtest::tRecordingResolver line0Second_{"line 0 again", log_};
    qxtest::tRecordingResolver line1_{"line 1", log_};
    qxtest::tRecordingDMAHandler dma3_{3, log_};
    qxtest::tRecordingDMAHandler dma5_{5, log_};
};

// The claim reads and masks, the drain reads the buffer only, re-arms, and the proxy writes 2.
TEST_F(tIrqDrainTest, EachWordReachesItsHandlerThenTheBridgeIsRearmed) {
    struct tCase {
        const char* name;
        std::vector<std::uint32_t> words;
        tCallLog calls;
    };
    const tCase cases[] = {
        {"a DMA word with more to follow, then both lines",
         {0x50000003, 0x00000A00},
         {"pushed 0x00000100", "dma 3 0x50000003", "line 0", "line 0 again", "line 1"}},
        {"a DMA word wins over I/O bits", {0x10000A05}, {"pushed 0x00000100", "dma 5 0x10000A05"}},
        {"no word: only the pushed block", {}, {"pushed 0x00000100"}},
        {"words of a channel outside the table and of one without a handler are dropped",
         {0x50000009, 0x50000004, 0x40000800},
         {"pushed 0x00000100", "line 1"}},
        {"the bits 24 and 25 of an I/O word are not acted on",
         {0x03000200},
         {"pushed 0x00000100", "line 0", "line 0 again"}},
        {"the buffer's last word ends the drain though it says more follow",
         {0x50000003, 0x50000005, 0x50000003, 0x50000005, 0x50000003, 0x50000005},
         {"pushed 0x00000100", "dma 3 0x50000003", "dma 5 0x50000005", "dma 3 0x50000003", "dma 5 0x50000005",
          "dma 3 0x50000003", "dma 5 0x50000005"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        qxbench::startAccessLog();
        ASSERT_TRUE(bridge_.raiseInterrupt(c.words, kGroups));
        EXPECT_TRUE(log_.empty()) << "nothing runs before the bench delivers";
        EXPECT_EQ(qxbench::deliverPendingInterrupts(), 1u);
        EXPECT_EQ(log_, c.calls);
        EXPECT_EQ(takeAccesses(),
                  (tAccessLog{R(0x5C, 0x80000000), W(0x5C, 0x40000000), W(0x5C, 0x80000001), W(0x5C, 2)}));
        qxbench::stopAccessLog();
        EXPECT_TRUE(bridge_.interruptEnabled());
        EXPECT_TRUE(bridge_.wordBufferArmed());
    }
}

// A last word that says more follow makes the drain read the next slot: a word an earlier interrupt
// left there must not reach its channel again.
TEST_F(tIrqDrainTest, AWordOfAnEarlierInterruptIsNotDispatchedAgain) {
    ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 2>{0x50000003, 0x10000005}, kGroups));
    qxbench::deliverPendingInterrupts();
    ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 1>{0x40000000}, kGroups));
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(log_, (tCallLog{"pushed 0x00000100", "dma 3 0x50000003", "dma 5 0x10000005", "pushed 0x00000100"}));
}

// The proxy hands each resolver the pushed block from its byte offset on.
TEST_F(tIrqDrainTest, ResolversOfThePushedBlockSeeItFromTheirOffset) {
    nQXHLOG100::tStatus2 status;
    qxtest::tRecordingResolver counters{"counter 3 group", log_};
    proxy_->detach(status);
    proxy_->addStatusPushHandler(&counters, 10, 2, status);
    proxy_->attach(status);
    ASSERT_EQ(status.code, 0);
    log_.clear();
    ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 0>{}, kGroups));
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(log_, (tCallLog{"pushed 0x00000100", "counter 3 group 0x00000040"}));
    proxy_->detach(status);
    proxy_->removeStatusPushHandler(&counters, status);
}

// Handlers run with the manager's spin lock held: blocking there, or taking the registration mutex,
// is caught by the platform.
TEST_F(tIrqDrainTest, AHandlerThatTakesTheRegistrationMutexIsCaught) {
    qxtest::tRecordingDMAHandler other{6, log_};
    dma3_.action = [&] {
        nQXHLOG100::tStatus2 status;
        manager_->registerDMAHandler(&other, 6, status);
    };
    ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 1>{0x10000003}, kGroups));
    qxbench::deliverPendingInterrupts();
    dma3_.action = nullptr;
    const auto failures = qxbench::takeFailures();
    const bool caught = std::any_of(failures.begin(), failures.end(), [](const std::string& f) {
        return f.find("mutex acquired while holding a spin lock") != std::string::npos;
    });
    EXPECT_TRUE(caught);
    nQXHLOG100::tStatus2 status;
    manager_->unregisterDMAHandler(6, status);
}

// A block accessor's spin lock comes after the manager's: a dispatcher takes it inside the drain. A
// thread that holds it and then registers takes the manager's locks out of order.
TEST_F(tIrqDrainTest, BlockAccessorLocksComeAfterTheManagersLocks) {
    nQXHLOG100::tStatus2 status;
    nQXKDX3100::tDrevokKDX3BusAccessor accessor(static_cast<std::uint8_t*>(bar_.base()) + 0x8000, 0x1000, 0, &status);
    ASSERT_EQ(status.code, 0);
    dma3_.action = [&] {
        nQXHLOG100::tStatus2 local;
        if (accessor.lock(local)) accessor.unlock(local);
    };
    ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 1>{0x10000003}, kGroups));
    qxbench::deliverPendingInterrupts();
    manager_->registerIOHandler(proxy_.get(), 1, status);
    EXPECT_TRUE(qxbench::takeFailures().empty()) << "the system's own order";

    ASSERT_TRUE(accessor.lock(status));
    manager_->unregisterDMAHandler(5, status);
    nQXHLOG100::tStatus2 unlockStatus;
    accessor.unlock(unlockStatus);
    const auto failures = qxbench::takeFailures();
    const bool outOfOrder = std::any_of(failures.begin(), failures.end(), [](const std::string& f) {
        return f.find("out of lock order") != std::string::npos;
    });
    EXPECT_TRUE(outOfOrder);
    dma3_.action = nullptr;
}

}  // namespace
