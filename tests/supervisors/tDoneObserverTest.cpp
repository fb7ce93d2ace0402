// The done observers: which events a completion raises on the sink, in which order, and whose
// failures the caller sees.
#include "support/tFrameworkSide.h"
#include "support/tReport.h"

#include "qxlowt/tDoneAndStatusObserver.h"
#include "qxlowt/tDoneObserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using tLines = std::vector<std::string>;

// A sink that refuses every event after logging it.
class tRefusingSink : public tCheckingSink {
public:
    void handleEvent(const nQXVEN110::tSoftwareAction& event, tStatus2& status) override {
        tCheckingSink::handleEvent(event, status);
        status.setCode(-7100, "qxtest", "tRefusingSink", 1);
    }
};

tStatus2& failedWith(tStatus2& status, std::int32_t code) {
    status.setCode(code, "qxtest", "primitive", 9);
    return status;
}

TEST(tDoneObserver, RaisesAStatusEventOnlyForAnErrorAndThenIsDone) {
    tCheckingSink sink;
    nQXLOWT100::tDoneObserver observer(&sink);
    observer.onDone();
    tStatus2 clean;
    tStatus2 warned;
    tStatus2 failed;
    tStatus2 status;
    observer.onDoneWithStatus(clean, status);
    observer.onDoneWithStatus(failedWith(warned, 4711), status);
    observer.onDoneWithStatus(failedWith(failed, -7001), status);
    EXPECT_EQ(sink.calls(),
              (tLines{"event isDone", "event isDone", "event isDone", "event status -7001", "event isDone"}));
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(sink.isDoneEvents(), 4u);
    EXPECT_EQ(sink.statusEvents(), 1u);
}

TEST(tDoneObserver, OnlyTheCompletionWithStatusPassesTheSinksFailureOn) {
    tRefusingSink sink;
    nQXLOWT100::tDoneObserver observer(&sink);
    observer.onDone();
    tStatus2 failed;
    tStatus2 status;
    observer.onDoneWithStatus(failedWith(failed, -7001), status);
    EXPECT_EQ(sink.calls(), (tLines{"event isDone", "event status -7001", "event isDone"}))
        << "a refused status event does not keep the is-done event back";
    EXPECT_EQ(reportOf(status), (tReport{-7100, "tRefusingSink", 1}));

    tRefusingSink other;
    nQXLOWT100::tDoneAndStatusObserver both(&other);
    tStatus2 reported;
    both.onDone(failedWith(reported, -7002));
    EXPECT_EQ(other.calls(), (tLines{"event status -7002", "event isDone"}));
    EXPECT_EQ(reported.getCode(), -7002) << "the reported status is not touched";
}

// A completion with status entered on an error status raises no event and keeps the error.
TEST(tDoneObserver, ACompletionWithStatusOnAnErrorRaisesNothing) {
    tCheckingSink sink;
    nQXLOWT100::tDoneObserver observer(&sink);
    tStatus2 reported;
    tStatus2 status;
    observer.onDoneWithStatus(failedWith(reported, -7001), failedWith(status, -7009));
    EXPECT_TRUE(sink.calls().empty());
    EXPECT_EQ(reportOf(status), (tReport{-7009, "primitive", 9}));
}

TEST(tDoneAndStatusObserver, CarriesTheReportedStatusOfAPlainCompletion) {
    tCheckingSink sink;
    nQXLOWT100::tDoneAndStatusObserver observer(&sink);
    tStatus2 clean;
    tStatus2 failed;
    observer.onDone(clean);
    observer.onDone(failedWith(failed, -7003));
    observer.onDone();
    EXPECT_EQ(sink.calls(), (tLines{"event isDone", "event status -7003", "event isDone", "event isDone"}));

    nQXLOWT100::tDoneObserver withoutSink(nullptr);
    tStatus2 status;
    withoutSink.onDoneWithStatus(failed, status);
    EXPECT_EQ(reportOf(status), kClean);
}

// A sink that refuses the status event with one code and the is-done event with another (0: taken).
class tKindRefusingSink : public tCheckingSink {
public:
    tKindRefusingSink(std::int32_t statusCode, std::int32_t isDoneCode)
        : statusCode_(statusCode), isDoneCode_(isDoneCode) {}
    void handleEvent(const nQXVEN110::tSoftwareAction& event, tStatus2& status) override {
        tCheckingSink::handleEvent(event, status);
        const bool isStatus = event.getKind() == nQXVEN110::tSoftwareAction::kStatus;
        const std::int32_t code = isStatus ? statusCode_ : isDoneCode_;
        if (code != 0) status.setCode(code, "qxtest", isStatus ? "status event" : "is-done event", 1);
    }

private:
    std::int32_t statusCode_;
    std::int32_t isDoneCode_;
};

// A refused is-done event reaches the caller of a completion with status, after a clean completion
// and after an accepted status event alike.
TEST(tDoneObserver, ARefusedIsDoneEventIsPassedOn) {
    tStatus2 clean;
    tStatus2 failed;
    const std::pair<const tStatus2*, tLines> cases[] = {
        {&clean, {"event isDone"}},
        {&failedWith(failed, -7001), {"event status -7001", "event isDone"}},
    };
    for (const auto& [reported, events] : cases) {
        SCOPED_TRACE(reported->getCode());
        tKindRefusingSink sink(0, -7200);
        nQXLOWT100::tDoneObserver observer(&sink);
        tStatus2 status;
        observer.onDoneWithStatus(*reported, status);
        EXPECT_EQ(sink.calls(), events);
        EXPECT_EQ(reportOf(status), (tReport{-7200, "is-done event", 1}));
    }
}

// A refused status event reaches the caller of a completion with status, and stays the caller's
// report when the is-done event after it is refused as well; the is-done event is raised either way.
TEST(tDoneObserver, ARefusedStatusEventIsPassedOnBeforeTheIsDoneEventsRefusal) {
    for (const std::int32_t isDoneCode : {0, -7200}) {
        SCOPED_TRACE(isDoneCode);
        tKindRefusingSink sink(-7300, isDoneCode);
        nQXLOWT100::tDoneObserver observer(&sink);
        tStatus2 failed;
        tStatus2 status;
        observer.onDoneWithStatus(failedWith(failed, -7001), status);
        EXPECT_EQ(sink.calls(), (tLines{"event status -7001", "event isDone"}));
        EXPECT_EQ(reportOf(status), (tReport{-7300, "status event", 1}));
    }
}

}  // namespace
}  // namespace qxtest
