#include "dubFixture.h"

#include <qx/bench/executionLevel.h>
#include <qx/dub/deviceHandle.h>
#include <qx/dub/deviceTree.h>
#include <qx/hw/tVirtualDevice.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qxbench::tExecutionLevel;

// A resolver that records each call with the level it ran at, and answers a given result.
class tRecordingResolver : public iBusInterruptResolver {
public:
    tRecordingResolver(const char* name, std::vector<std::string>& calls) : name_(name), calls_(calls) {}
    std::int32_t resolve(std::uint32_t interruptId) override {
        const char* level = qxbench::executionLevel() == tExecutionLevel::kInterrupt  ? "interrupt"
                            : qxbench::executionLevel() == tExecutionLevel::kDeferred ? "deferred"
                                                                                      : "thread";
        calls_.push_back(std::string(name_) + " " + std::to_string(interruptId) + " at " + level);
        if (action) action();
        return result;
    }
    std::int32_t result = 1;
    std::function<void()> action;

private:
    const char* name_;
    std::vector<std::string>& calls_;
};

class tInterrupts : public qxtest::tDubTest {
protected:
    void SetUp() override {
        tDubTest::SetUp();
        handle = board.node()->openHandle(nullptr);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override {
        handle->unregisterInterrupt(&registration, nullptr);
        board.node()->releaseHandle(handle, nullptr);
        tDubTest::TearDown();
    }
    void attach() {
        std::int32_t status = 0;
        registration = handle->registerInterrupt(0x7FFFFFFF, 1, &primary, &secondary, &status);
        ASSERT_NE(registration, 0u);
        ASSERT_EQ(status, 0);
    }

    qxhw::tVirtualDevice board{qxhw::tVirtualDeviceIdentity{}, {0x1000}};
    iDeviceHandle* handle = nullptr;
    std::uint64_t registration = 0;
    std::vector<std::string> calls;
    tRecordingResolver primary{"primary", calls};
    tRecordingResolver secondary{"secondary", calls};
};

TEST_F(tInterrupts, TheSecondaryRunsAtDeferredLevelOnlyAfterAClaim) {
    attach();
    struct tCase {
        std::int32_t primaryResult;
        std::vector<std::string> calls;
    };
    const tCase cases[] = {
        {1, {"primary 1 at interrupt", "secondary 1 at deferred"}},
        {0, {"primary 1 at interrupt"}},
        {2, {"primary 1 at interrupt", "secondary 1 at deferred"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        primary.result = c.primaryResult;
        EXPECT_EQ(qxbench::raiseInterrupt(board.node()), c.primaryResult != 0);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(qxbench::executionLevel(), tExecutionLevel::kThread);
    }
}

TEST_F(tInterrupts, NothingRunsOnceUnregistered) {
    attach();
    std::int32_t status = -50003;  // unregistering acts whatever the status holds
    handle->unregisterInterrupt(&registration, &status);
    EXPECT_EQ(registration, 0u);
    EXPECT_FALSE(qxbench::raiseInterrupt(board.node()));
    EXPECT_TRUE(calls.empty());
    handle->unregisterInterrupt(&registration, nullptr);  // 0: nothing to do
    std::uint64_t stale = 12345;
    status = 0;
    handle->unregisterInterrupt(&stale, &status);
    EXPECT_EQ(status, -50150);
}

TEST_F(tInterrupts, RegistrationsAreRefusedForNullResolversAndASecondOne) {
    std::int32_t status = 0;
    EXPECT_EQ(handle->registerInterrupt(0x7FFFFFFF, 1, nullptr, &secondary, &status), 0u);
    EXPECT_EQ(status, -50004);
    status = 0;
    EXPECT_EQ(handle->registerInterrupt(0x7FFFFFFF, 1, &primary, nullptr, &status), 0u);
    EXPECT_EQ(status, -50004);
    attach();
    iDeviceHandle* other = board.node()->openHandle(nullptr);
    status = 0;
    EXPECT_EQ(other->registerInterrupt(0x7FFFFFFF, 1, &primary, &secondary, &status), 0u);
    EXPECT_EQ(status, -50150);
    status = 0;
    EXPECT_EQ(handle->registerInterrupt(0x7FFFFFFF, 1, &primary, &secondary, &status), 0u);
    EXPECT_EQ(status, -50150);
    board.node()->releaseHandle(other, nullptr);
    status = -50003;
    EXPECT_EQ(handle->registerInterrupt(0x7FFFFFFF, 1, &primary, &secondary, &status), 0u);
    EXPECT_EQ(status, -50003);
    EXPECT_TRUE(qxbench::raiseInterrupt(board.node()));  // the first registration stands
}

TEST_F(tInterrupts, AnInterruptRaisedFromACallbackIsDeliveredAfterTheCurrentOne) {
    attach();
    int raised = 0;
    secondary.action = [&] {
        if (raised++ == 0) {
            EXPECT_FALSE(qxbench::raiseInterrupt(board.node()));
        }
    };
    EXPECT_TRUE(qxbench::raiseInterrupt(board.node()));
    const std::vector<std::string> expected = {"primary 1 at interrupt", "secondary 1 at deferred",
                                               "primary 1 at interrupt", "secondary 1 at deferred"};
    EXPECT_EQ(calls, expected);
}

TEST_F(tInterrupts, APrimaryThatUnregistersStopsItsSecondary) {
    attach();
    primary.action = [&] { handle->unregisterInterrupt(&registration, nullptr); };
    EXPECT_TRUE(qxbench::raiseInterrupt(board.node()));
    EXPECT_EQ(calls, std::vector<std::string>{"primary 1 at interrupt"});
}

TEST_F(tInterrupts, ReleasingAHandleThatStillHoldsARegistrationUndoesItAndIsRecorded) {
    iDeviceHandle* other = board.node()->openHandle(nullptr);
    ASSERT_NE(other->registerInterrupt(0x7FFFFFFF, 1, &primary, &secondary, nullptr), 0u);
    board.node()->releaseHandle(other, nullptr);
    EXPECT_EQ(qxbench::takeFailures().size(), 1u);
    EXPECT_FALSE(qxbench::raiseInterrupt(board.node()));
    EXPECT_TRUE(calls.empty());
}

}  // namespace
