// A block interrupt on a bound board, end to end: the source raised in the virtual KDX3, the chip's
// pushed group words behind the bridge's interrupt words, the platform's callbacks, the interrupt
// manager's drain, the status-push resolver, the block's dispatcher, the handler installed for the
// source, and the acknowledge back in the block's register; the wiring is the board device's.
#include "support/tAllocationFaultWalk.h"
#include "support/tBoardDevice.h"
#include "support/tLoadedModuleTest.h"

#include <qx/bench/executionLevel.h>

#include <string>

namespace qxtest {
namespace {

using namespace nQXKDX3100;
using nQXHLOG100::tStatus2;
using qxhw::tKDX3Group;

// A Zenk board device on its virtual board.
class tBoardInterrupt : public tLoadedModuleTest {
protected:
    tBoardInterrupt() : device_(tBoardFamily::kZenk), board_(device_.board()->board()) {}

    nQXKDX3100::tKDX3CounterInterruptDispatcher& counter(std::size_t i) {
        return *device_.visit([i](auto& d) { return d.counterDispatchers[i]; });
    }
    nQXKDX3100::tKDX3GeneralInterruptDispatcher& generalDispatcher() {
        return *device_.visit([](auto& d) { return d.generalDispatcher; });
    }

    tBoardDevice device_;
    qxhw::tVirtualKDX3Board& board_;
};

class tNoting : public iPrimaryInterruptHandler, public iSecondaryInterruptHandler {
public:
    explicit tNoting(std::vector<std::string>& log) : log_(log) {}
    void handleInterrupt() override {
        const bool deferred = qxbench::executionLevel() == qxbench::tExecutionLevel::kDeferred;
        log_.push_back(deferred ? "handler" : "handler (not at deferred level)");
    }

private:
    std::vector<std::string>& log_;
};

// The handler registered for a counter source runs once per raise, when the bench delivers the
// interrupt, and the source is acknowledged; a source not enabled reaches nothing, and its enable
// acknowledges it.
TEST_F(tBoardInterrupt, ARaisedSourceReachesItsHandlerAndIsAcknowledged) {
    {
        tStatus2 status;
        device_.load(status);
        ASSERT_EQ(status.code, 0);
        {
            device_.attachInterrupts(status);
            ASSERT_EQ(status.code, 0);
            auto& interrupts = board_.interrupts();
            EXPECT_TRUE(interrupts.msiEnabled());
            EXPECT_TRUE(interrupts.groupEnabled(tKDX3Group::kCounter2));

            std::vector<std::string> log;
            tNoting handler(log);
            auto* record = counter(2).getInterruptData(4);
            record->setHandlers(&handler, nullptr);
            record->getController()->enable(true, &status);
            ASSERT_EQ(status.code, 0);
            EXPECT_TRUE(interrupts.enabled(tKDX3Group::kCounter2, 4));

            // Not enabled: the chip pushes nothing.
            EXPECT_FALSE(interrupts.raise(tKDX3Group::kCounter2, 5));
            EXPECT_EQ(qxbench::deliverPendingInterrupts(), 0u);
            EXPECT_TRUE(log.empty());

            // Enabling acknowledges as well: what was pending before is dropped, nothing is pushed.
            counter(2).getInterruptData(5)->getController()->enable(true, &status);
            EXPECT_FALSE(interrupts.pending(tKDX3Group::kCounter2, 5));
            EXPECT_EQ(qxbench::deliverPendingInterrupts(), 0u);
            EXPECT_EQ(interrupts.pushCount(), 0u);

            EXPECT_TRUE(interrupts.raise(tKDX3Group::kCounter2, 4));
            EXPECT_TRUE(log.empty()) << "no handler runs inside the raise";
            EXPECT_EQ(qxbench::deliverPendingInterrupts(), 1u);
            EXPECT_EQ(log, std::vector<std::string>{"handler"});
            EXPECT_FALSE(interrupts.pending(tKDX3Group::kCounter2, 4));
            EXPECT_EQ(record->primaryCount.load(), 1u);

            // Another group's source with its own handler.
            std::vector<std::string> generalLog;
            tNoting watchdog(generalLog);
            auto* general = generalDispatcher().getInterruptData(1);
            general->setHandlers(nullptr, &watchdog);
            general->getController()->enable(true, &status);
            EXPECT_TRUE(interrupts.raise(tKDX3Group::kGeneral, 1));
            EXPECT_EQ(qxbench::deliverPendingInterrupts(), 1u);
            EXPECT_EQ(generalLog, std::vector<std::string>{"handler"});
            EXPECT_EQ(log.size(), 1u);
            EXPECT_EQ(general->secondaryCount.load(), 1u);
            EXPECT_FALSE(interrupts.pending(tKDX3Group::kGeneral, 1));

            record->clearHandlers(nullptr, nullptr, &status);
            general->clearHandlers(nullptr, nullptr, &status);
            EXPECT_EQ(status.code, 0);
            device_.detachInterrupts(status);
            device_.destroy();
        }
        // The device's teardown disabled MSI and every group.
        EXPECT_FALSE(board_.interrupts().msiEnabled());
        EXPECT_FALSE(board_.interrupts().groupEnabled(tKDX3Group::kCounter2));
    }
}

// A device built and not yet attached takes resolver changes in its proxy; attached, it delivers and
// the proxy refuses them (-50150); detached again, it takes them and delivers nothing.
TEST_F(tBoardInterrupt, ADetachedDeviceTakesResolversAndDeliversOnlyWhileAttached) {
    struct tLine : iInterruptResolver {
        std::int32_t resolve(const std::uint16_t*, tStatus2&) override { return 1; }
    } line;
    tStatus2 status;
    device_.load(status);
    ASSERT_EQ(status.code, 0);
    {
        nQXKDX3100::tDrevokInterruptProxy& proxy = *device_.proxy();
        auto& interrupts = board_.interrupts();
        std::vector<std::string> log;
        tNoting handler(log);
        auto* record = counter(2).getInterruptData(4);
        record->setHandlers(&handler, nullptr);
        record->getController()->enable(true, &status);
        proxy.addIOHandler(&line, 0, status);
        ASSERT_EQ(status.code, 0);
        // The build turned the groups on; the proxy took the resolver before it attached.
        EXPECT_TRUE(interrupts.groupEnabled(tKDX3Group::kCounter2));
        EXPECT_TRUE(log.empty());

        // Attached, a raise reaches the handler.
        device_.attachInterrupts(status);
        ASSERT_EQ(status.code, 0);
        EXPECT_TRUE(interrupts.raise(tKDX3Group::kCounter2, 4));
        EXPECT_EQ(qxbench::deliverPendingInterrupts(), 1u);
        EXPECT_EQ(log.size(), 1u);
        proxy.removeIOHandler(&line, status);
        EXPECT_EQ(status.code, -50150);
        status.clear();

        device_.detachInterrupts(status);
        EXPECT_EQ(status.code, 0);
        record->getController()->enable(true, &status);
        interrupts.raise(tKDX3Group::kCounter2, 4);
        qxbench::deliverPendingInterrupts();
        EXPECT_EQ(log.size(), 1u);
        proxy.removeIOHandler(&line, status);
        EXPECT_EQ(status.code, 0);
        record->clearHandlers(nullptr, nullptr, &status);
    }
    device_.destroy();
    EXPECT_TRUE(qxbench::takeFailures().empty());
}

// The wiring allocates from the platform: every allocation of the device's load fails in turn, the
// load stops there with the report, and teardown leaves nothing live and the board's interrupts off.
TEST_F(tBoardInterrupt, EveryFailedAllocationOfTheWiringStopsItCleanly) {
    const std::int64_t live = qxbench::liveAllocations();
    tAllocationFaultWalk walk(4000);
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        device_.load(status);
        if (!walk.struck()) {
            EXPECT_EQ(status.code, 0);
            EXPECT_TRUE(board_.interrupts().msiEnabled());
            break;
        }
        EXPECT_TRUE(status.code == -50352 || status.code == -52000) << status.code;
        device_.destroy();
        status.clear();  // its description is an allocation of its own
        EXPECT_FALSE(board_.interrupts().msiEnabled());
        EXPECT_FALSE(board_.interrupts().groupEnabled(tKDX3Group::kCounter2));
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    device_.destroy();
    // At least one allocation per object of the wiring: the proxy, the resolver and nine dispatchers.
    EXPECT_GE(walk.failures(), 11u);
    EXPECT_TRUE(qxbench::takeFailures().empty());
}

}  // namespace
}  // namespace qxtest
