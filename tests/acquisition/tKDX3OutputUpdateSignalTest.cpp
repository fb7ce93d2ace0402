// The update signal on a bound virtual KDX3 board: the event indexes its resolver hands the callback
// (updates plus FIFO errors since the update source was enabled, minus one), when the resolver is in
// the source-12 record, the terminal it programs, and the software update written under the
// accessor's spin lock.
#include "support/makeFailed.h"
#include "support/tLockRefusingAccessor.h"
#include "support/tOutTimerTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/output/tKDX3OutputUpdateSignal.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOP100::tKDX3OutputUpdateSignal;
using tLog = std::vector<std::string>;

class tUpdateHandler : public nQXVEXOP100::iOutputUpdateHandler {
public:
    std::uint32_t handlePrimary() override { return ++primaries, 2; }
    void handleSecondary() override { ++secondaries; }
    int primaries = 0, secondaries = 0;
};

class tCallback : public nQXVEXOP100::tOutputEventCallback {
public:
    void call(std::uint64_t* index, std::int32_t argument) override {
        indexes.push_back(*index);
        arguments.push_back(argument);
    }
    std::vector<std::uint64_t> indexes;
    std::vector<std::int32_t> arguments;
};

// Stands in the FIFO-error record, so that the dispatcher counts source 13.
class tErrorPair : public nQXKDX3100::iPrimaryInterruptHandler, public nQXKDX3100::iSecondaryInterruptHandler {
public:
    void handleInterrupt() override {}
};

class tUpdateSignalTest : public tOutTimerTest {
protected:
    void SetUp() override {
        tOutTimerTest::SetUp();
        tStatus2 status;
        signal_ = std::make_unique<tKDX3OutputUpdateSignal>(&helper(), &translator_, &dispatcher(), status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        signal_.reset();
        record(13)->clearHandlers(nullptr, nullptr, nullptr);
        tOutTimerTest::TearDown();
    }
    std::unique_ptr<tKDX3OutputUpdateSignal> signal_;
};

// Built without a dispatcher the signal reports -50004, and so does each step that needs the update
// record: joining a handler or a callback (nothing installed), enabling and disabling the source.
TEST_F(tUpdateSignalTest, WithoutTheDispatcherEveryRecordStepIsAMissingObject) {
    constexpr char kFile[] = "source/qxkavp/kdx3/output/tKDX3OutputUpdateSignal";
    tStatus2 built;
    tKDX3OutputUpdateSignal signal(&helper(), &translator_, nullptr, built);
    expectReport(built, -50004, kFile, 48);
    tUpdateHandler handler;
    tCallback callback;
    const std::function<void(tStatus2&)> steps[] = {
        [&](tStatus2& s) { signal.setHandler(&handler, s); },
        [&](tStatus2& s) { signal.setEventCallback(&callback, s); },
        [&](tStatus2& s) { signal.enableInterrupt(s); },
        [&](tStatus2& s) { signal.disableInterrupt(s); },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        tStatus2 status;
        startLog();
        steps[i](status);
        EXPECT_EQ(stopLog(), tLog{});
        expectReport(status, -50004, kFile, 48);
    }
    EXPECT_FALSE(signal.isInstalled());
    EXPECT_FALSE(signal.isEnabled());
    EXPECT_FALSE(enabled(12));
}

// A dispatcher that holds no record for the update source (12) or for the FIFO-error source (13): the
// signal built over it reports -50004 at the same line as without a dispatcher.
TEST_F(tUpdateSignalTest, ADispatcherWithoutTheUpdateOrTheFIFOErrorRecordIsAMissingObject) {
    using tSources = std::uint32_t[7];
    class tDispatcherOver : public nQXKDX3100::tKDX3OutTimerInterruptDispatcher {
    public:
        tDispatcherOver(const tSources& sources, tStatus2& status)
            : tKDX3OutTimerInterruptDispatcher(nullptr, status) {
            table().bind(sources, nullptr);
        }
    };
    const struct {
        const char* name;
        tSources sources;
    } cases[] = {
        {"no update record", {10, 15, 13, 11, 14, 9, 9}},
        {"no FIFO-error record", {10, 15, 9, 11, 14, 12, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tDispatcherOver dispatcher(c.sources, status);
        ASSERT_EQ(status.getCode(), 0);
        tKDX3OutputUpdateSignal signal(&helper(), &translator_, &dispatcher, status);
        expectReport(status, -50004, "source/qxkavp/kdx3/output/tKDX3OutputUpdateSignal", 48);
    }
}

TEST_F(tUpdateSignalTest, TheCallbackCountsUpdatesAndFIFOErrorsFromZeroSinceTheSourceWasEnabled) {
    tErrorPair errors;
    record(13)->installHandlers(&errors, &errors, nullptr);
    struct tCase {
        const char* name;
        bool handler;
        bool callback;
        const char* events;  // 'u' an update, 'e' a FIFO error
        std::vector<std::uint64_t> indexes;
        int handlerCalls;
    };
    const tCase cases[] = {
        {"callback only", false, true, "uuu", {0, 1, 2}, 0},
        {"handler and callback", true, true, "uuu", {0, 1, 2}, 3},
        {"handler only", true, false, "uuu", {}, 3},
        {"a FIFO error between updates", false, true, "ueu", {0, 2}, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tUpdateHandler handler;
        tCallback callback;
        tStatus2 status;
        if (c.handler) signal_->setHandler(&handler, status);
        if (c.callback) signal_->setEventCallback(&callback, status);
        // Counts left from before: the enable zeroes them.
        record(12)->primaryCount.store(40);
        record(13)->primaryCount.store(0);
        record(13)->getController()->enable(true, &status);
        signal_->enableInterrupt(status);
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_TRUE(enabled(12));
        for (const char* e = c.events; *e != '\0'; ++e) raise(*e == 'u' ? 12 : 13);
        EXPECT_EQ(callback.indexes, c.indexes);
        EXPECT_EQ(callback.arguments, std::vector<std::int32_t>(c.indexes.size(), 0));
        EXPECT_EQ(handler.primaries, c.handlerCalls);
        EXPECT_EQ(handler.secondaries, c.handlerCalls);
        signal_->disableInterrupt(status);
        record(13)->getController()->enable(false, &status);
        EXPECT_FALSE(enabled(12));
        signal_->clearHandler(status);
        signal_->setEventCallback(nullptr, status);
        EXPECT_FALSE(installed(12));
        EXPECT_EQ(status.getCode(), 0);
    }
}

TEST_F(tUpdateSignalTest, TheResolverStaysInstalledWhileAHandlerOrACallbackIsSet) {
    tUpdateHandler handler;
    tCallback callback;
    struct tStep {
        const char* name;
        std::function<void(tKDX3OutputUpdateSignal&, tStatus2&)> run;
        bool installedAfter;
    };
    const tStep steps[] = {
        {"clearing nothing", [&](auto& s, auto& st) { s.clearHandler(st); }, false},
        {"null callback without one", [&](auto& s, auto& st) { s.setEventCallback(nullptr, st); }, false},
        {"handler", [&](auto& s, auto& st) { s.setHandler(&handler, st); }, true},
        {"callback too", [&](auto& s, auto& st) { s.setEventCallback(&callback, st); }, true},
        {"handler cleared, callback kept", [&](auto& s, auto& st) { s.clearHandler(st); }, true},
        {"callback cleared", [&](auto& s, auto& st) { s.setEventCallback(nullptr, st); }, false},
        {"callback alone", [&](auto& s, auto& st) { s.setEventCallback(&callback, st); }, true},
        {"handler too", [&](auto& s, auto& st) { s.setHandler(&handler, st); }, true},
        {"callback cleared, handler kept", [&](auto& s, auto& st) { s.setEventCallback(nullptr, st); }, true},
        {"handler cleared", [&](auto& s, auto& st) { s.clearHandler(st); }, false},
        {"handler under an error",
         [&](auto& s, auto&) {
             tStatus2 failed;
             makeFailed(failed);
             s.setHandler(&handler, failed);
         },
         false},
    };
    for (const tStep& step : steps) {
        SCOPED_TRACE(step.name);
        tStatus2 status;
        step.run(*signal_, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(installed(12), step.installedAfter);
        EXPECT_EQ(signal_->isInstalled(), step.installedAfter);
    }
    tStatus2 status;
    signal_->setHandler(&handler, status);
    signal_.reset();
    EXPECT_FALSE(installed(12)) << "the destructor takes the resolver out";
}

TEST_F(tUpdateSignalTest, ProgramClearAcknowledgeAndStatusBit21) {
    struct tCase {
        const char* name;
        std::uint32_t source, polarity;
        tLog log;
    };
    const tCase cases[] = {
        {"a terminal", 5, 1, {"w32 0x20 0x40000000", "select2(5,1)"}},
        {"none", 0, 0, {"w32 0x20 0x0", "select2(0,0)"}},
        {"the same again: Mode_2 unchanged", 0, 0, {"select2(0,0)"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        signal_->setTerminal(c.source, c.polarity, status);
        startLog();
        signal_->program(status);
        EXPECT_EQ(stopLog(), c.log);
        EXPECT_EQ(status.getCode(), 0);
    }
    tStatus2 status;
    startLog();
    signal_->clear(status);
    signal_->acknowledgeInterrupt(status);
    EXPECT_EQ(stopLog(), (tLog{"clear2", "w32 0x28 0x4000000"}));
    access_->answer(0x00, 1u << 21);
    EXPECT_TRUE(signal_->readStatusBit21(status));
    access_->answer(0x00, ~(1u << 21));
    EXPECT_FALSE(signal_->readStatusBit21(status));
    EXPECT_EQ(status.getCode(), 0);

    tStatus2 failed;
    makeFailed(failed);
    access_->answer(0x00, 1u << 21);
    startLog();
    EXPECT_FALSE(signal_->readStatusBit21(failed));
    signal_->program(failed);
    signal_->atomicSoftwareUpdate(failed);
    EXPECT_EQ(stopLog(), tLog{});
}

TEST_F(tUpdateSignalTest, TheSoftwareUpdateIsWrittenUnderTheAccessorsSpinLock) {
    tStatus2 status;
    startLog();
    signal_->atomicSoftwareUpdate(status);
    EXPECT_EQ(stopLog(), (tLog{"w32 0x00 0x10000"}));
    ASSERT_EQ(status.getCode(), 0);
    const auto writes = access_->accessor.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].value, 0x10000u);
    EXPECT_GE(writes[0].spinLocksHeld, 1u) << "Command_1 written without the accessor's lock";
    EXPECT_EQ(spinLocksHeld(), 0u) << "the lock is given back";
}

// On an incoming error nothing is taken: a signal built on one keeps no records (a handler set later
// finds none), clearing the handler or the callback leaves the resolver in place, and the terminal
// stays as it was.
TEST_F(tUpdateSignalTest, AnIncomingErrorChangesNothing) {
    constexpr char kFile[] = "source/qxkavp/kdx3/output/tKDX3OutputUpdateSignal";
    tStatus2 failed;
    makeFailed(failed);
    tKDX3OutputUpdateSignal unbuilt(&helper(), &translator_, &dispatcher(), failed);
    EXPECT_EQ(failed.getCode(), kIncomingError);
    tUpdateHandler handler;
    tCallback callback;
    tStatus2 later;
    unbuilt.setHandler(&handler, later);
    expectReport(later, -50004, kFile, 48);
    EXPECT_FALSE(unbuilt.isInstalled());

    tStatus2 status;
    signal_->setHandler(&handler, status);
    signal_->clearHandler(failed);
    EXPECT_TRUE(signal_->isInstalled());
    signal_->setEventCallback(&callback, status);
    signal_->clearHandler(status);
    signal_->setEventCallback(nullptr, failed);
    EXPECT_TRUE(signal_->isInstalled());
    EXPECT_EQ(failed.getCode(), kIncomingError);
    signal_->setEventCallback(nullptr, status);
    EXPECT_FALSE(signal_->isInstalled());

    // A terminal handed in with an error is not the one the next program writes.
    signal_->setTerminal(5, 1, failed);
    startLog();
    signal_->program(status);
    EXPECT_EQ(stopLog(), (tLog{"w32 0x20 0x0", "select2(0,0)"}));
    EXPECT_EQ(status.getCode(), 0);
}

// The last user going takes the resolver out of source 12 under the block accessor's spin lock: a
// lock that cannot be taken reaches the caller of either way out, the record's pair is emptied all
// the same, and the signal still counts its resolver as installed.
TEST_F(tUpdateSignalTest, ALockRefusedWhileTheResolverIsTakenOutReachesTheCaller) {
    tUpdateHandler handler;
    tCallback callback;
    struct tCase {
        const char* name;
        std::function<void(tKDX3OutputUpdateSignal&, tStatus2&)> set;
        std::function<void(tKDX3OutputUpdateSignal&, tStatus2&)> leave;
    };
    const tCase cases[] = {
        {"handler cleared", [&](auto& signal, auto& status) { signal.setHandler(&handler, status); },
         [](auto& signal, auto& status) { signal.clearHandler(status); }},
        {"callback cleared", [&](auto& signal, auto& status) { signal.setEventCallback(&callback, status); },
         [](auto& signal, auto& status) { signal.setEventCallback(nullptr, status); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tKDX3OutputUpdateSignal signal(&helper(), &translator_, &dispatcher(), status);
        c.set(signal, status);
        ASSERT_EQ(status.getCode(), 0);
        ASSERT_TRUE(installed(12));
        {
            tLockRefusedOn<nQXKDX3100::tOutTimer> refused(*record(12)->getController()->getMap());
            c.leave(signal, status);
        }
        expectReport(status, -50400, "test/accessor", 1);
        EXPECT_FALSE(installed(12));
        EXPECT_EQ(record(12)->loadSecondary(), nullptr);
        EXPECT_TRUE(signal.isInstalled());
        status.clear();
    }
}

// Mode_2, the acknowledge and the software update go out at once: the AO block's flush read follows
// each write (the software update's inside the spin lock, before the translator's step for program).
TEST_F(tUpdateSignalTest, EachWriteIsFlushedToTheBlock) {
    tStatus2 status;
    signal_->setTerminal(5, 1, status);
    logFlushes_ = true;
    startLog();
    signal_->program(status);
    EXPECT_EQ(stopLog(), (tLog{"w32 0x20 0x40000000", "flush", "select2(5,1)"}));
    startLog();
    signal_->acknowledgeInterrupt(status);
    EXPECT_EQ(stopLog(), (tLog{"w32 0x28 0x4000000", "flush"}));
    startLog();
    signal_->atomicSoftwareUpdate(status);
    EXPECT_EQ(stopLog(), (tLog{"w32 0x00 0x10000", "flush"}));
    EXPECT_EQ(status.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
