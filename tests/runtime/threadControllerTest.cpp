// The thread controller: starting a named kernel thread, refusing a second start, joining, and
// joining at destruction.
#include "support/awaitBlockedWaiters.h"
#include "support/tBenchTest.h"

#include "qxadub/protons/iPrinter.h"
#include "qxadub/protons/status/tStatus.h"
#include "qxadub/protons/thread/iThread.h"
#include "qxadub/protons/thread/tThreadController.h"
#include "qxadub/quarks/timer.h"

#include <qx/wep/wepSync.h>
#include <qx/wep/wepTime.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using tALStatus = nQXVEXOR100::nQXADUBS100::tStatus;
using nQXVEXOR100::nQXADUB000::iPrinter;
using nQXVEXOR100::nQXADUB000::iThread;
using nQXVEXOR100::nQXADUB000::tThreadController;
using tThreadControllerTest = qxtest::tBenchTest;

// Records where it ran; holds its thread until let go, so a test can see it running.
class tWorker : public iThread {
public:
    explicit tWorker(bool startLetGo = true) : letGo(startLetGo) {}
    // Spins until let go, then records name and identifier from inside the thread itself and
    // counts the run last. With letGo already true it passes straight through.
    void run() override {
        while (!letGo) std::this_thread::yield();
        name = qxbench::currentThreadName();
        identifier = nQXWEP100_getThreadID();
        ++runs;
    }
    std::atomic<bool> letGo;
    std::atomic<int> runs{0};
    // A plain member, like the identifier below: the worker's thread writes both without a lock,
    // so a test may read them only after a join has returned.
    std::string name;
    std::uint64_t identifier = 0;
};

// Keeps the last printed line only: each print replaces the one before, so a test compares the
// line before it prints again.
class tCapturingPrinter : public iPrinter {
public:
    void print(const char* format, ...) override {
        char buffer[256];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(buffer, sizeof buffer, format, arguments);
        va_end(arguments);
        line = buffer;
    }
    std::string line;
};

// C libraries differ in whether %p adds a 0x of its own, so expected lines get their addresses
// through the same conversion instead of a spelled-out form.
std::string pointerText(const void* pointer) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", pointer);
    return buffer;
}

TEST_F(tThreadControllerTest, StartRunsTheBodyOnANamedThreadThatJoinWaitsFor) {
    struct tCase {
        int form;  // 0: with a name, 1: with a priority, 2: thread object only
        const char* expectedName;
    };
    const tCase cases[] = {{0, "daq-worker"}, {1, "qxvexork"}, {2, "qxvexork"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // Declared before the controller and so destroyed after it: the controller's destructor
        // may still wait for a thread that uses the worker.
        tWorker worker;
        tThreadController controller;
        tALStatus status;
        if (c.form == 0) controller.start(&worker, 7, "daq-worker", status);
        if (c.form == 1) controller.start(&worker, 7, status);
        if (c.form == 2) controller.start(&worker, status);
        EXPECT_EQ(status.code, 0);
        // The worker is let go from the start and may have finished by now, so running here means
        // started and not yet joined, not that the body is still executing.
        EXPECT_TRUE(controller.isRunning());
        controller.join();
        EXPECT_FALSE(controller.isRunning());
        EXPECT_EQ(worker.runs, 1);
        EXPECT_EQ(worker.name, c.expectedName);
        EXPECT_NE(worker.identifier, 0u);
        EXPECT_EQ(worker.identifier, controller.getThreadID());
    }
}

TEST_F(tThreadControllerTest, ASecondStartWhileRunningIsRefusedAndAStartAfterJoinRunsAgain) {
    // Held back so that the second start surely meets a running thread, however fast the first one
    // is scheduled.
    tWorker worker(false);
    tThreadController controller;
    tALStatus status;
    controller.start(&worker, status);
    ASSERT_EQ(status.code, 0);
    const std::uint64_t first = controller.getThreadID();

    tALStatus again(tALStatus::kExtended);
    controller.start(&worker, again);
    EXPECT_EQ(again.code, -52016);
    EXPECT_STREQ(again.getFileName(), "qxadub/protons/thread/tThreadController");
    EXPECT_EQ(again.getLineNumber(), 56u);
    EXPECT_TRUE(controller.isRunning());
    // An unchanged ID shows that the refused start did not overwrite the record of the first
    // thread, which the join below depends on.
    EXPECT_EQ(controller.getThreadID(), first);

    // Must come before the join: the body spins until let go, so a join first would wait for ever.
    worker.letGo = true;
    controller.join();
    EXPECT_EQ(worker.runs, 1);
    EXPECT_EQ(worker.identifier, first);

    controller.start(&worker, status);
    EXPECT_EQ(status.code, 0);
    controller.join();
    EXPECT_EQ(worker.runs, 2);
    EXPECT_NE(controller.getThreadID(), first);
    EXPECT_EQ(worker.identifier, controller.getThreadID());
}

TEST_F(tThreadControllerTest, NothingStartsWhenTheKernelRefusesOrTheStatusHoldsAnError) {
    const auto live = qxbench::liveAllocations();
    tWorker worker;
    {
        tThreadController controller;
        tALStatus status(tALStatus::kExtended);
        // The next allocation fails, which makes the creation of the kernel thread fail inside
        // start.
        qxbench::failNthAllocation(1);
        controller.start(&worker, status);
        EXPECT_EQ(status.code, -52008);
        EXPECT_STREQ(status.getFileName(), "qxadub/quarks/thread");
        EXPECT_EQ(status.getLineNumber(), 677u);
        EXPECT_FALSE(controller.isRunning());
        EXPECT_EQ(controller.getThreadID(), 0u);
        // Nothing to join: a join of an empty thread record would be a recorded platform failure.
        controller.join();
    }
    {
        tThreadController controller;
        tALStatus status;
        // An error already in the status makes start do nothing: the code stays as it was and no
        // thread appears.
        status.code = -50150;
        controller.start(&worker, status);
        EXPECT_EQ(status.code, -50150);
        EXPECT_FALSE(controller.isRunning());
    }
    {
        tThreadController neverStarted;
        neverStarted.join();
    }
    EXPECT_EQ(worker.runs, 0);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

TEST_F(tThreadControllerTest, DestroyingAControllerJoinsItsThread) {
    const auto live = qxbench::liveAllocations();
    tWorker worker(false);
    // The body is let go only once the destructor is inside the join.
    std::thread letGoLater([&] {
        EXPECT_TRUE(qxtest::awaitJoiningThreads(1));
        worker.letGo = true;
    });
    {
        // The block ends the controller's life while the worker is still held, so the destructor
        // has to wait for the helper thread to let it go.
        tThreadController controller;
        tALStatus status;
        controller.start(&worker, status);
        ASSERT_EQ(status.code, 0);
    }
    // The destructor returned only after the body had finished, and the kernel thread is freed.
    EXPECT_EQ(worker.runs, 1);
    EXPECT_EQ(qxbench::liveAllocations(), live);
    letGoLater.join();
}

TEST_F(tThreadControllerTest, DescribesItselfBetweenThePrintersPrefixAndSuffix) {
    tCapturingPrinter printer;
    // The capturing print stores just the formatted text, so the prefix and suffix in the expected
    // line must have been put there by describe.
    printer.prefix = "<< ";
    printer.suffix = " >>";
    tThreadController controller;
    tThreadController::describe(printer, controller);
    EXPECT_EQ(printer.line, "<< tThreadController(0x" + pointerText(&controller) + ") is not running >>");

    tWorker worker(false);
    tALStatus status;
    controller.start(&worker, status);
    tThreadController::describe(printer, controller);
    // The ID goes through an integer of pointer size so that it can be printed with %p, as an
    // address is.
    const auto identifier = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(controller.getThreadID()));
    EXPECT_EQ(printer.line, "<< tThreadController(0x" + pointerText(&controller) +
                                ") is running at 0([priority unavailable on this OS]) with ID 0x" +
                                pointerText(identifier) + " >>");
    worker.letGo = true;
    controller.join();
}

// The layer's tick record: the kernel layer's tick length with a factor of 1.
TEST_F(tThreadControllerTest, TimerTicksRecordTheKernelTickLength) {
    nQXVEXOR100::nQXADUB000::initializeTimerTicks();
    const auto& ticks = nQXVEXOR100::nQXADUB000::getTimerTicks();
    EXPECT_TRUE(ticks.initialized);
    // Compared with the kernel layer's own answer, not with a fixed number, so the check holds for
    // whatever tick length is in force.
    EXPECT_EQ(ticks.interval, nQXWEP100_getTimerInterval());
    EXPECT_EQ(ticks.conversionFactor, 1u);
}

}  // namespace
