// The watchdog interrupt handler on a bound virtual board: its slots in the general dispatcher's
// source-0 record, an unkicked watchdog's expiry reaching it through the interrupt path and every
// observer told in order, the clearing, the extra observer lists, and the constructor's refusal of
// failed vectors.
#include "watchdog/tWatchdogTest.h"

#include "support/makeFailed.h"
#include "support/tForwardingAccessor.h"
#include "support/tRecordingWatchdogObserver.h"
#include "support/tReport.h"

#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/dio/tKDX3WatchdogInterruptHandler.h"
#include "source/qxkavp/kdx3/dio/tKDX3WatchdogPrimitive.h"
#include "source/qxkavp/kdx3/dio/tVexorWatchdogProgrammingStrategy.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using namespace nWatchdogOffsets;
using namespace nQXQuarl000::nStatusCode;
using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3WatchdogInterruptHandler;
using nQXVEXOP100::tKDX3WatchdogPrimitive;
using nQXVEXOP100::tVexorWatchdogProgrammingStrategy;
using qxhw::tKDX3Group;
using tObservers = tKDX3WatchdogInterruptHandler::tObservers;
using tLineCounts = tKDX3WatchdogInterruptHandler::tLineCounts;

constexpr const char* kPath = "source/qxkavp/kdx3/dio/tKDX3WatchdogInterruptHandler";
constexpr std::uint32_t kTimeoutCounts = 200;

class tWatchdogHandlerTest : public tWiredWatchdogTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredWatchdogTest::SetUp());
        tStatus2 status;
        observers_._insert(0, 2);
        lineCounts_._insert(0, 2);
        observers_.data()[0] = &port_;
        observers_.data()[1] = &pfi_;
        lineCounts_.data()[0] = 32;
        lineCounts_.data()[1] = 16;
        strategy_.emplace(brd_, do_, triggers_, 4, status);
        watchdog_.emplace(&*strategy_, status);
        handler_.emplace(&wired_.general(), &*watchdog_, &observers_, &lineCounts_, &*strategy_, status);
        watchdog_->setInterruptHandler(&*handler_);
        watchdog_->initialize(status);
        ASSERT_EQ(status.code, 0);
    }
    void TearDown() override {
        handler_.reset();
        watchdog_.reset();
        strategy_.reset();
        observersStorage_.reset();
        lineCountsStorage_.reset();
        tWiredWatchdogTest::TearDown();
    }

    tKDX3WatchdogInterruptHandler::tSourceData& source0() { return *wired_.general().getInterruptData(0); }
    void setExtras(std::vector<nQXVEXOP100::iKDX3WatchdogObserver*> port,
                   std::vector<nQXVEXOP100::iKDX3WatchdogObserver*> pfi) {
        tObservers portList, pfiList;
        portList._insert(0, port.size());
        pfiList._insert(0, pfi.size());
        for (std::size_t i = 0; i < port.size(); ++i) portList.data()[i] = port[i];
        for (std::size_t i = 0; i < pfi.size(); ++i) pfiList.data()[i] = pfi[i];
        tStatus2 status;
        handler_->setExtraPortObservers(portList, status);
        handler_->setExtraPFIObservers(pfiList, status);
        ASSERT_EQ(status.code, 0);
    }
    // The watchdog running with the timeout, left alone until it expires.
    void runUnkicked(tStatus2& status) {
        watchdog_->setTimeout(kTimeoutCounts, status);
        watchdog_->setRunning(true, status);
        qxbench::advanceClock(kTimeoutCounts * qxhw::tBoardWatchdog::kDefaultTickNanoseconds);
    }

    std::vector<std::string> events_;
    tRecordingWatchdogObserver port_{"port", events_}, pfi_{"pfi", events_}, extraPort_{"extra port", events_},
        extraPFI_{"extra pfi", events_};
    // The subsystem's two vectors: filled in SetUp, freed in TearDown (before the leak check).
    std::optional<tObservers> observersStorage_;
    std::optional<tLineCounts> lineCountsStorage_;
    tObservers& observers_ = observersStorage_.emplace();
    tLineCounts& lineCounts_ = lineCountsStorage_.emplace();
    std::optional<tVexorWatchdogProgrammingStrategy> strategy_;
    std::optional<tKDX3WatchdogPrimitive> watchdog_;
    std::optional<tKDX3WatchdogInterruptHandler> handler_;
};

// install puts the handler's two faces into source 0's slots, remove takes them out, and a handler
// destroyed while installed disables the source and empties the slots.
TEST_F(tWatchdogHandlerTest, InstallAndRemoveExchangeTheSourceSlots) {
    tStatus2 status;
    EXPECT_EQ(source0().loadPrimary(), nullptr);
    handler_->install(status);
    EXPECT_EQ(source0().loadPrimary(), static_cast<nQXKDX3100::tPrimaryHandlerFace*>(&*handler_));
    EXPECT_EQ(source0().loadSecondary(), static_cast<nQXKDX3100::tSecondaryHandlerFace*>(&*handler_));
    EXPECT_EQ(wired_.general().getInterruptData(1)->loadPrimary(), nullptr);
    handler_->remove(status);
    EXPECT_EQ(source0().loadPrimary(), nullptr);
    EXPECT_EQ(source0().loadSecondary(), nullptr);
    EXPECT_FALSE(handler_->isInstalled());

    handler_->install(status);
    handler_->enable(status);
    ASSERT_EQ(status.code, 0);
    EXPECT_TRUE(board_.interrupts().enabled(tKDX3Group::kGeneral, 0));
    handler_.reset();
    EXPECT_FALSE(board_.interrupts().enabled(tKDX3Group::kGeneral, 0));
    EXPECT_EQ(source0().loadPrimary(), nullptr);
    EXPECT_EQ(source0().loadSecondary(), nullptr);
}

// Left unkicked, the watchdog expires on the hand clock; the interrupt reaches the handler through the
// interrupt path and every observer hears of it in order (the port, the PFI lines, the extra port and
// PFI observers; null entries skipped) before the watchdog answers that it expired. The timer then does
// not start. Clearing tells them in the same order, the board's expiry ends, and a second clearing
// does nothing.
TEST_F(tWatchdogHandlerTest, AnUnkickedWatchdogExpiresThroughTheInterruptPathAndIsCleared) {
    setExtras({nullptr, &extraPort_}, {&extraPFI_});
    tStatus2 status;
    handler_->install(status);
    handler_->enable(status);
    runUnkicked(status);
    ASSERT_EQ(status.code, 0);
    ASSERT_TRUE(board_.watchdog().expired());
    EXPECT_EQ(watchdog_->isExpired(status), 0u) << "nothing is told before the interrupt is delivered";
    EXPECT_TRUE(events_.empty());

    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 1u);
    EXPECT_EQ(events_,
              (std::vector<std::string>{"port expired", "pfi expired", "extra port expired", "extra pfi expired"}));
    EXPECT_EQ(watchdog_->isExpired(status), 1u);
    EXPECT_FALSE(board_.interrupts().pending(tKDX3Group::kGeneral, 0)) << "acknowledged";
    EXPECT_EQ(source0().secondaryCount.load(), 1u);

    startLog();
    watchdog_->setRunning(true, status);
    EXPECT_TRUE(log().empty());
    expectReport(status, kWatchdogExpiredOnLines, "source/qxkavp/kdx3/dio/tKDX3WatchdogPrimitive", 71);

    events_.clear();
    tStatus2 clearing;
    handler_->clearExpiration(clearing);
    EXPECT_EQ(clearing.code, 0);
    EXPECT_EQ(events_,
              (std::vector<std::string>{"port cleared", "pfi cleared", "extra port cleared", "extra pfi cleared"}));
    EXPECT_FALSE(board_.watchdog().expired());
    EXPECT_EQ(watchdog_->isExpired(clearing), 0u);

    events_.clear();
    startLog();
    handler_->clearExpiration(clearing);
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(log().empty());
}

// Kicked within the timeout, the watchdog never expires and nobody is told.
TEST_F(tWatchdogHandlerTest, KicksWithinTheTimeoutKeepItAlive) {
    tStatus2 status;
    handler_->install(status);
    handler_->enable(status);
    watchdog_->setTimeout(kTimeoutCounts, status);
    watchdog_->setRunning(true, status);
    for (int i = 0; i < 20; ++i) {
        qxbench::advanceClock((kTimeoutCounts - 1) * qxhw::tBoardWatchdog::kDefaultTickNanoseconds);
        watchdog_->kick(status);
    }
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 0u);
    EXPECT_FALSE(board_.watchdog().expired());
    EXPECT_EQ(board_.watchdog().kicks(), 20u);
    EXPECT_TRUE(events_.empty());
}

// publishLineMasks hands the entries, both observer vectors and the extra lists to the strategy: each
// observer kind learns its masks.
TEST_F(tWatchdogHandlerTest, PublishedLineMasksReachEveryFirstObserver) {
    setExtras({&extraPort_}, {&extraPFI_});
    const std::vector<tWatchdogExpirationEntry> entries = {entry(0x01, 0, 0x01, 0x01), entry(0, 0, 0, 0),
                                                           entry(0, 0, 0, 0),          entry(0x80, 0x80, 0, 0),
                                                           entry(0x02, 0x02, 0, 0),    entry(0, 0, 0, 0)};
    tStatus2 status;
    handler_->publishLineMasks(entries.data(), 6, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(events_, (std::vector<std::string>{tRecordingWatchdogObserver::masksEntry("port", 0x80000001, 1),
                                                 tRecordingWatchdogObserver::masksEntry("extra port", 0x80000001, 1),
                                                 tRecordingWatchdogObserver::masksEntry("pfi", 0x2, 0),
                                                 tRecordingWatchdogObserver::masksEntry("extra pfi", 0x2, 0)}));
    tStatus2 shortArray;
    events_.clear();
    handler_->publishLineMasks(entries.data(), 5, shortArray);
    EXPECT_EQ(shortArray.code, kInvalidArgument);
    EXPECT_TRUE(events_.empty());
}

// The extra lists are copies: the given list may go; each copy that cannot be allocated reports -50352
// and leaves the old list.
TEST_F(tWatchdogHandlerTest, TheExtraListsAreCopiesThatKeepTheOldListOnFailure) {
    setExtras({&extraPort_}, {});
    ASSERT_EQ(handler_->getExtraPortObservers().size(), 1u);
    tObservers longer;
    longer._insert(0, 3);
    longer.data()[0] = &extraPFI_;
    tStatus2 status;
    qxbench::failNthAllocation(1);
    handler_->setExtraPortObservers(longer, status);
    qxbench::clearAllocationFaults();
    expectReport(status, kOutOfMemory, kPath, 190);
    ASSERT_EQ(handler_->getExtraPortObservers().size(), 1u);
    EXPECT_EQ(handler_->getExtraPortObservers().data()[0], &extraPort_);
    // A second copy that cannot be allocated is reported as well; one with memory to spare is taken.
    tStatus2 again;
    qxbench::failNthAllocation(1);
    handler_->setExtraPortObservers(longer, again);
    qxbench::clearAllocationFaults();
    expectReport(again, kOutOfMemory, kPath, 190);
    ASSERT_EQ(handler_->getExtraPortObservers().size(), 1u);
    tStatus2 spare;
    handler_->setExtraPortObservers(longer, spare);
    EXPECT_EQ(spare.code, 0);
    ASSERT_EQ(handler_->getExtraPortObservers().size(), 3u);
    EXPECT_EQ(handler_->getExtraPortObservers().data()[0], &extraPFI_);
}

// Under an incoming error neither extra list changes and the error stays.
TEST_F(tWatchdogHandlerTest, AnIncomingErrorLeavesTheExtraListsAsTheyWere) {
    setExtras({&extraPort_}, {&extraPFI_});
    tObservers other;
    other._insert(0, 2);
    other.data()[0] = &extraPFI_;
    other.data()[1] = &extraPort_;
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 9);
    handler_->setExtraPortObservers(other, failed);
    handler_->setExtraPFIObservers(other, failed);
    expectReport(failed, -7, "test", 9);
    ASSERT_EQ(handler_->getExtraPortObservers().size(), 1u);
    EXPECT_EQ(handler_->getExtraPortObservers().data()[0], &extraPort_);
    ASSERT_EQ(handler_->getExtraPFIObservers().size(), 1u);
    EXPECT_EQ(handler_->getExtraPFIObservers().data()[0], &extraPFI_);
}

// What the handler lacks is refused at its line: without the dispatcher, install, enable and disable
// (-50004, line 77); without any one of strategy, observers and line counts, the published masks
// (line 118, the strategy not called); without the watchdog, the clearing of an expiry (line 131,
// which stays recorded).
TEST_F(tWatchdogHandlerTest, WhatTheHandlerLacksIsRefusedAtItsLine) {
    tStatus2 unused;
    tKDX3WatchdogInterruptHandler bare(nullptr, nullptr, &observers_, &lineCounts_, &*strategy_, unused);
    ASSERT_EQ(unused.code, 0);
    for (void (tKDX3WatchdogInterruptHandler::*operation)(tStatus2&) :
         {&tKDX3WatchdogInterruptHandler::install, &tKDX3WatchdogInterruptHandler::enable,
          &tKDX3WatchdogInterruptHandler::disable}) {
        tStatus2 status;
        (bare.*operation)(status);
        expectReport(status, kMissingObject, kPath, 77);
    }
    EXPECT_FALSE(bare.isInstalled());

    const std::vector<tWatchdogExpirationEntry> entries(6, entry(0x01, 0, 0x01, 0x01));
    struct tCase {
        const char* name;
        const tObservers* observers;
        const tLineCounts* lineCounts;
        bool strategy;
    } const cases[] = {{"no strategy", &observers_, &lineCounts_, false},
                       {"no observers", nullptr, &lineCounts_, true},
                       {"no line counts", &observers_, nullptr, true}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tKDX3WatchdogInterruptHandler lacking(&wired_.general(), &*watchdog_, c.observers, c.lineCounts,
                                              c.strategy ? &*strategy_ : nullptr, unused);
        tStatus2 status;
        lacking.publishLineMasks(entries.data(), 6, status);
        expectReport(status, kMissingObject, kPath, 118);
        EXPECT_TRUE(events_.empty());
    }

    bare.handleSecondary();
    ASSERT_EQ(events_.size(), 2u);
    tStatus2 cleared;
    bare.clearExpiration(cleared);
    expectReport(cleared, kMissingObject, kPath, 131);
    EXPECT_EQ(events_.size(), 2u) << "no observer hears of a clearing";
    tStatus2 still;
    EXPECT_EQ(bare.isExpired(still), 1u);
}

// A vector that failed to allocate is refused at construction.
TEST_F(tWatchdogHandlerTest, AFailedVectorIsRefusedAtConstruction) {
    tObservers failedObservers;
    tLineCounts failedCounts;
    failedObservers._insert(0, SIZE_MAX);
    failedCounts._insert(0, SIZE_MAX);
    ASSERT_TRUE(failedObservers.allocationFailed());
    struct tCase {
        const char* name;
        const tObservers* observers;
        const tLineCounts* lineCounts;
    } const cases[] = {{"observers", &failedObservers, &lineCounts_}, {"line counts", &observers_, &failedCounts}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tKDX3WatchdogInterruptHandler handler(&wired_.general(), &*watchdog_, c.observers, c.lineCounts, &*strategy_,
                                              status);
        expectReport(status, kOutOfMemory, kPath, 40);
    }
}

// remove takes out only what this handler installed: under an incoming error it stays installed (and
// its destructor still empties the slots), and a handler that never installed leaves the slots of
// the one that did.
TEST_F(tWatchdogHandlerTest, RemoveTakesOutOnlyItsOwnInstalledHandlers) {
    tStatus2 status;
    handler_->install(status);
    tStatus2 failed;
    makeFailed(failed);
    handler_->remove(failed);
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    EXPECT_TRUE(handler_->isInstalled());
    EXPECT_NE(source0().loadSecondary(), nullptr);
    handler_.reset();
    EXPECT_EQ(source0().loadPrimary(), nullptr);
    EXPECT_EQ(source0().loadSecondary(), nullptr);

    handler_.emplace(&wired_.general(), &*watchdog_, &observers_, &lineCounts_, &*strategy_, status);
    watchdog_->setInterruptHandler(&*handler_);
    std::optional<tKDX3WatchdogInterruptHandler> installed;
    installed.emplace(&wired_.general(), &*watchdog_, &observers_, &lineCounts_, &*strategy_, status);
    installed->install(status);
    handler_->remove(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(source0().loadSecondary(), static_cast<nQXKDX3100::tSecondaryHandlerFace*>(&*installed));
    installed.reset();
}

// An installed handler installs once: a second install leaves the slots to the handler that took them
// over meanwhile.
TEST_F(tWatchdogHandlerTest, ASecondInstallLeavesTheSlotsAsTheyAre) {
    tStatus2 status;
    handler_->install(status);
    std::optional<tKDX3WatchdogInterruptHandler> other;
    other.emplace(&wired_.general(), &*watchdog_, &observers_, &lineCounts_, &*strategy_, status);
    other->install(status);
    handler_->install(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(handler_->isInstalled());
    EXPECT_EQ(source0().loadPrimary(), static_cast<nQXKDX3100::tPrimaryHandlerFace*>(&*other));
    EXPECT_EQ(source0().loadSecondary(), static_cast<nQXKDX3100::tSecondaryHandlerFace*>(&*other));
    other.reset();
}

// Board-services writes that do not reach the board: each reports -50400.
class tFailingWriteAccessor : public tForwardingAccessor {
public:
    using tForwardingAccessor::tForwardingAccessor;
    void write16(std::uint32_t, std::uint16_t, tStatus2* s) override { refuse(s); }
};

// A clearing the watchdog refuses (its clear word never reached the board) keeps the expiry: no
// observer hears of a clearing, and the handler still answers that the watchdog expired.
TEST_F(tWatchdogHandlerTest, AClearingTheWatchdogRefusesKeepsTheExpiry) {
    tFailingWriteAccessor failing(*brd_->accessor);
    nQXKDX3100::tBrdServices services(&failing, nullptr);
    tStatus2 status;
    tVexorWatchdogProgrammingStrategy strategy(&services, do_, triggers_, 4, status);
    tKDX3WatchdogPrimitive watchdog(&strategy, status);
    tKDX3WatchdogInterruptHandler handler(&wired_.general(), &watchdog, &observers_, &lineCounts_, &strategy, status);
    watchdog.setInterruptHandler(&handler);
    ASSERT_EQ(status.code, 0);
    handler.handleSecondary();  // the expiry, as the interrupt path delivers it
    events_.clear();
    tStatus2 clearing;
    handler.clearExpiration(clearing);
    EXPECT_EQ(clearing.code, -50400);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(handler.isExpired(status), 1u);
}

}  // namespace
}  // namespace qxtest
