// The routables over a virtual board's trigger, board-services, counter and in-timer maps: which
// register a code writes, the destination tables of the engine routables, the refusals by id, the
// watchdog guard of the PFI lines, the registration skip, connectAll's stop at the first failing
// pair and what commit does.
#include "watchdog/tWatchdogTest.h"

#include "support/fakeOutputTimingController.h"
#include "support/tDeviceReport.h"

#include "source/qxkavr/kdx3/input/tInputRoutable.h"
#include "source/qxkavr/kdx3/output/tOutputRoutable.h"
#include "source/qxkavr/kdx3/routingCode.h"
#include "source/qxkavr/kdx3/tBrdServicesRoutable.h"
#include "source/qxkavr/kdx3/tCounterRoutable.h"
#include "source/qxkavr/kdx3/tDummyRoutable.h"
#include "source/qxkavr/kdx3/tInTimerChipRoutable.h"
#include "source/qxkavr/kdx3/tTriggersRoutable.h"

#include <qx/gyb/iWatchdogPrim.h>

#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using namespace nQXVEXOR100;

constexpr std::uint64_t kCounter0 = 0x300;  // counter 0's window in the KDX3 window

class tRoutables : public tWatchdogTest {
protected:
    void SetUp() override {
        tWatchdogTest::SetUp();
        tStatus2 status;
        counter_ = bus_->getCounter(0, status);
        ai_ = bus_->getAI(0, status);
        ASSERT_EQ(status.code, 0);
        flushEveryWritable(*counter_, ai_->InTimer);
    }
    nQXKDX3100::tCounter* counter_ = nullptr;
    nQXKDX3100::tAI* ai_ = nullptr;
};

// Each code writes the field of the register it names, and only that register.
TEST_F(tRoutables, ACodeWritesTheFieldOfItsRegister) {
    tTriggersRoutable triggers(triggers_, guid_);
    tBrdServicesRoutable brd(brd_, nullptr);
    tCounterRoutable counter(counter_);
    struct tCase {
        nQXGOX210::iRoutableResource* routable;
        std::uint32_t code;
        std::uint32_t source;
        tAccessLog writes;
    };
    const tCase cases[] = {
        {&triggers, 0x08000029, 5, {wr(0xBA, 1, 5)}},                        // register 41, field 1
        {&triggers, 0x0800002A, 0x7F, {wr(0xBB, 1, 0x7F)}},                  // register 42: PFI line 1
        {&brd, 0x2000002E, 1, {wr(0x6C, 2, 0x100)}},                         // register 46, field 4 (bit 8)
        {&brd, 0x0800002E, 3, {wr(0x6C, 2, 0x103)}},                         // register 46, field 1 (bits 0-2)
        {&counter, 0x18000006, 0x11, {wr(kCounter0 + 0x0C, 2, 0x11 << 7)}},  // input select, gate field
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.code);
        tStatus2 status;
        startLog();
        c.routable->connect(c.code, c.source, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(log(), c.writes);
    }
}

// connectAll applies the pairs in order and stops after the first that leaves an error: the pair
// before it stays written, the one after it is never reached.
TEST_F(tRoutables, ConnectAllStopsAfterTheFirstFailingPair) {
    tTriggersRoutable triggers(triggers_, guid_);
    tBrdServicesRoutable brd(brd_, nullptr);
    tCounterRoutable counter(counter_);
    tInTimerChipRoutable inTimer(&ai_->InTimer);
    constexpr std::uint64_t kInTimer = 0x270 + 0x40;
    struct tCase {
        const char* name;
        nQXGOX210::iRoutableResource* routable;
        std::vector<nQXGOX210::tRoutePair> pairs;
        tAccessLog writes;
        tReport report;
    };
    const tCase cases[] = {
        {"counter",
         &counter,
         {{0x18000006, 0x11}, {28, 1}, {0x18000006, 0x12}},
         {wr(kCounter0 + 0x0C, 2, 0x11 << 7)},
         {-50003, "qxkdx3/tCounter", 321}},
        {"board services",
         &brd,
         {{0x0800002E, 3}, {48, 1}, {0x0800002E, 5}},
         {wr(0x6C, 2, 3)},
         {-50003, "qxkdx3/tBrdServices", 413}},
        {"triggers",
         &triggers,
         {{0x08000029, 5}, {101, 1}, {0x0800002A, 6}},
         {wr(0xBA, 1, 5)},
         {-50003, "qxkdx3/tTriggers", 180}},
        // SI_Load_B (id 9) and SI_Load_A (id 7), field 1; Mode_1 (id 2) has no field 0x7F.
        {"in-timer",
         &inTimer,
         {{nRoutingCode::make(9, 1), 77}, {nRoutingCode::make(2, 0x7F), 1}, {nRoutingCode::make(7, 1), 78}},
         {wr(kInTimer + 0x10, 4, 77)},
         {-50003, "", 0}},
        {"every pair applied",
         &counter,
         {{0x18000006, 0x15}, {0x18000006, 0x13}},
         {wr(kCounter0 + 0x0C, 2, 0x15 << 7), wr(kCounter0 + 0x0C, 2, 0x13 << 7)},
         kClean},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        flushEveryWritable(*counter_, ai_->InTimer, *brd_, *triggers_);
        tStatus2 status;
        startLog();
        c.routable->connectAll(c.pairs.data(), static_cast<std::uint32_t>(c.pairs.size()), status);
        tAccessLog writes;
        for (const tRegisterAccess& a : log())
            if (a.kind == qxbench::tAccess::kWrite) writes.push_back(a);
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(status.code, c.report.code);
        if (!c.report.file.empty()) {
            EXPECT_EQ(reportOf(status), c.report);
        }
        // An error already in the status applies nothing.
        tStatus2 failed;
        failed.code = -7;
        startLog();
        c.routable->connectAll(c.pairs.data(), static_cast<std::uint32_t>(c.pairs.size()), failed);
        EXPECT_EQ(log(), tAccessLog{});
        EXPECT_EQ(failed.code, -7);
    }
}

// The map routables' commit pushes posted writes out with one read of their block's flush register
// and writes nothing; the in-timer's commit touches nothing; none acts on an error status.
TEST_F(tRoutables, CommitReadsTheBlocksFlushRegisterOnly) {
    tTriggersRoutable triggers(triggers_, guid_);
    tBrdServicesRoutable brd(brd_, nullptr);
    tCounterRoutable counter(counter_);
    tInTimerChipRoutable inTimer(&ai_->InTimer);
    struct tCase {
        const char* name;
        nQXGOX210::iRoutableResource* routable;
        std::vector<std::uint64_t> reads;  // offsets of the 32-bit reads
    };
    const tCase cases[] = {
        {"counter 0", &counter, {kCounter0 + 0x0C}},
        {"board services", &brd, {nWatchdogOffsets::kBrdFlush}},
        {"triggers", &triggers, {nWatchdogOffsets::kTriggersFlush}},
        {"in-timer", &inTimer, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        startLog();
        c.routable->commit(status);
        const tAccessLog accesses = log();
        EXPECT_EQ(status.code, 0);
        std::vector<std::uint64_t> reads;
        for (const tRegisterAccess& a : accesses) {
            EXPECT_EQ(a.kind, qxbench::tAccess::kRead);
            EXPECT_EQ(a.width, 4u);
            reads.push_back(a.offset);
        }
        EXPECT_EQ(reads, c.reads);
        tStatus2 failed;
        failed.code = -7;
        startLog();
        c.routable->commit(failed);
        EXPECT_EQ(log(), tAccessLog{});
        EXPECT_EQ(failed.code, -7);
    }
}

// Ids past each map's end are refused from the map's source with nothing written; the in-timer
// ignores them.
TEST_F(tRoutables, IdsPastTheMapAreRefused) {
    tTriggersRoutable triggers(triggers_, guid_);
    tBrdServicesRoutable brd(brd_, nullptr);
    tCounterRoutable counter(counter_);
    tInTimerChipRoutable inTimer(&ai_->InTimer);
    struct tCase {
        nQXGOX210::iRoutableResource* routable;
        std::uint32_t code;
        tReport report;
    };
    const tCase cases[] = {
        {&counter, 28, {-50003, "qxkdx3/tCounter", 321}},
        {&counter, 0x0800001C, {-50003, "qxkdx3/tCounter", 321}},
        {&triggers, 101, {-50003, "qxkdx3/tTriggers", 180}},
        {&brd, 48, {-50003, "qxkdx3/tBrdServices", 413}},
        {&inTimer, 22, kClean},
        {&inTimer, 0x08000016, kClean},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.code);
        tStatus2 status;
        startLog();
        c.routable->connect(c.code, 1, status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(log(), tAccessLog{});
    }
}

// The in-timer's highest register id, 21, is its reset register, and a route to it is written.
TEST_F(tRoutables, TheInTimersHighestIdIsWritten) {
    tInTimerChipRoutable inTimer(&ai_->InTimer);
    constexpr std::uint64_t kInTimer = 0x270 + 0x40;
    tStatus2 status;
    startLog();
    inTimer.connect(nRoutingCode::make(21, 2), 1, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(log(), (tAccessLog{wr(kInTimer + 0x38, 2, 0x2)}));
}

// The triggers' and the counter's highest register ids are registers too, and a route to them is
// written: the triggers' 100 (Sync100 repeat count, 8 bits) and the counter's 27 (Gi_Mode2, bits 1-0).
TEST_F(tRoutables, TheHighestIdOfEachMapIsWritten) {
    tTriggersRoutable triggers(triggers_, guid_);
    tCounterRoutable counter(counter_);
    struct tCase {
        nQXGOX210::iRoutableResource* routable;
        std::uint32_t code;
        std::uint32_t source;
        tAccessLog writes;
    };
    const tCase cases[] = {
        {&triggers, nRoutingCode::make(100, 1), 5, {wr(0x106, 1, 5)}},
        {&counter, nRoutingCode::make(27, 1), 2, {wr(kCounter0 + 0x3E, 2, 2)}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.code);
        tStatus2 status;
        startLog();
        c.routable->connect(c.code, c.source, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(log(), c.writes);
    }
}

// A field the in-timer register does not have reaches the caller: the route is not counted as made.
TEST_F(tRoutables, TheInTimerReportsItsFieldWriteErrors) {
    tInTimerChipRoutable inTimer(&ai_->InTimer);
    tStatus2 status;
    inTimer.connect(nRoutingCode::make(2, 0x7F), 1, status);
    EXPECT_EQ(status.code, -50003);
}

// The code both ways: the register id in bits 0-24 (higher bits of it dropped), field bit 6 in bit
// 25, field bit 5 in bit 26, field bits 0-4 in bits 27-31.
TEST(tRoutingCode, EachFieldBitHasItsPlace) {
    struct tCase {
        std::uint32_t registerId, field, code, readBack;
    };
    for (const tCase& c :
         {tCase{0x1FFFFFF, 0x00, 0x01FFFFFF, 0x1FFFFFF}, tCase{9, 0x40, 0x02000009, 9}, tCase{9, 0x20, 0x04000009, 9},
          tCase{9, 0x01, 0x08000009, 9}, tCase{9, 0x1F, 0xF8000009, 9}, tCase{0x2000001, 0x7F, 0xFE000001, 1}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(nRoutingCode::make(c.registerId, c.field), c.code);
        EXPECT_EQ(nRoutingCode::fieldId(c.code), c.field);
        EXPECT_EQ(nRoutingCode::registerId(c.code), c.readBack);
    }
}

class tRoutingFace : public nQXVEXOP100::iInputRoutingControllerPrimitive {
public:
    tKDX3InputTimingConfig* getRoutingConfig() override { return &config; }
    tKDX3InputTimingConfig config{};
};

// The input routable's index table: the word each destination index stores; 13, 14 and 16 store
// nothing. Without a controller: -50004.
TEST(tInputRoutable, IndexTable) {
    constexpr int kNone = -1;
    const int word[17] = {11, 12, 9, 10, 0, 1, 4, 5, 2, 3, 6, 7, 8, kNone, kNone, 13, kNone};
    for (std::uint32_t code = 0; code < 17; ++code) {
        SCOPED_TRACE(code);
        tRoutingFace face;
        tInputRoutable routable(&face);
        tStatus2 status;
        routable.connect(code, 77, status);
        EXPECT_EQ(status.code, 0);
        for (std::uint32_t w = 0; w < 14; ++w)
            EXPECT_EQ(*face.config.routeWord(w), static_cast<int>(w) == word[code] ? 77 : 0) << "word " << w;
    }
    tInputRoutable none(nullptr);
    tStatus2 status;
    none.connect(4, 1, status);
    expectReport(status, -50004, "qxkavr/kdx3/input/tInputRoutable", 54);
}

// The output routable keeps its record and hands all eight words over at each commit.
TEST(tOutputRoutable, IndexTableAndCommit) {
    tFakeOutputTimingController controller;
    tOutputRoutable routable(&controller);
    tStatus2 status;
    for (std::uint32_t code = 0; code < 9; ++code) routable.connect(code, 10 + code, status);
    EXPECT_TRUE(controller.calls().empty());
    routable.commit(status);
    EXPECT_EQ(status.code, 0);
    const auto& t = controller.terminals;
    EXPECT_EQ(
        (std::vector<std::uint32_t>{t.triggerSelect0Source, t.triggerSelect0Polarity, t.startSource, t.startPolarity,
                                    t.uiSource, t.uiPolarity, t.updateSource, t.updatePolarity}),
        (std::vector<std::uint32_t>{16, 17, 14, 15, 12, 13, 10, 11}));
    // connectAll stores each pair in order (a later one for the same word wins) and ignores codes
    // past 7; the controller sees the record at the next commit.
    const nQXGOX210::tRoutePair outputPairs[] = {{6, 40}, {9, 41}, {6, 42}, {7, 43}};
    routable.connectAll(outputPairs, 4, status);
    EXPECT_EQ(t.triggerSelect0Source, 16u) << "not before the commit";
    routable.commit(status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ((std::vector<std::uint32_t>{t.triggerSelect0Source, t.triggerSelect0Polarity, t.updateSource,
                                          t.updatePolarity}),
              (std::vector<std::uint32_t>{42, 43, 10, 11}));
    // connectAll goes through connect in order and stops at the first error.
    tInputRoutable input(nullptr);
    const nQXGOX210::tRoutePair pairs[] = {{0, 1}, {1, 2}};
    tStatus2 failed;
    input.connectAll(pairs, 2, failed);
    expectReport(failed, -50004, "qxkavr/kdx3/input/tInputRoutable", 54);
}

// The watchdog part alone holds no terminal reserved: only the triggers routable knows its own.
TEST(tTriggersRoutableBase, HoldsNoTerminalReserved) {
    const nQXVUX100::tGUID device{};
    const tTriggersRoutableBase base(device);
    for (const std::uint32_t key : {0u, 0x29u, 0x08000029u}) EXPECT_FALSE(base.isReservedTerminal(key)) << key;
}

// Without a controller the commit is refused; a pair list that is not there changes no word.
TEST(tOutputRoutable, ACommitWithoutControllerIsRefusedAndNoPairsChangeNothing) {
    tOutputRoutable orphan(nullptr);
    tStatus2 refused;
    orphan.connect(0, 5, refused);
    orphan.commit(refused);
    expectReport(refused, -50004, "qxkavr/kdx3/output/tOutputRoutable", 61);

    tFakeOutputTimingController controller, fresh;
    tOutputRoutable routable(&controller), untouched(&fresh);
    tStatus2 status;
    routable.connect(0, 21, status);
    routable.connectAll(nullptr, 4, status);
    routable.commit(status);
    untouched.connect(0, 21, status);
    untouched.commit(status);
    EXPECT_EQ(status.code, 0);
    const auto words = [](const nQXVEXOP100::tOutputTimingControllerTerminals& t) {
        return std::vector<std::uint32_t>{
            t.triggerSelect0Source, t.triggerSelect0Polarity, t.startSource,   t.startPolarity, t.uiSource,
            t.uiPolarity,           t.updateSource,           t.updatePolarity};
    };
    EXPECT_EQ(words(controller.terminals), words(fresh.terminals));
    EXPECT_EQ(controller.terminals.updateSource, 21u);
}

// While the watchdog has expired, the output select of a guarded PFI line is refused with the
// device's GUID, through its field 1 or the whole register; other lines and other fields pass.
TEST_F(tRoutables, TheExpiredWatchdogGuardsItsPFILines) {
    tTriggersRoutable triggers(triggers_, guid_);
    tStatus2 ok;
    triggers.setWatchdogLineMasks(0x0008, 0xFFFF, ok);
    triggers.onWatchdogExpired(ok);
    struct tCase {
        std::uint32_t code;
        bool refused;
        tAccessLog writes;
    };
    const tCase cases[] = {
        {0x0800002C, true, {}},                    // line 3, field 1
        {0x0000002C, true, {}},                    // line 3, the whole register
        {0x1000002C, false, {wr(0xBD, 1, 0x80)}},  // line 3, field 2 (bit 7)
        {0x0800002B, false, {wr(0xBC, 1, 1)}},     // line 2
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.code);
        tStatus2 status;
        startLog();
        triggers.connect(c.code, 1, status);
        if (c.refused) {
            expectDeviceReport(status, -200681, "qxkavr/kdx3/tTriggersRoutable", 105, guid_);
        } else {
            EXPECT_EQ(reportOf(status), kClean);
        }
        EXPECT_EQ(log(), c.writes);
    }
    triggers.onWatchdogExpirationCleared(ok);
    tStatus2 status;
    startLog();
    triggers.connect(0x0800002C, 2, status);
    triggers.connect(0x0000002C, 3, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(log(), (tAccessLog{wr(0xBD, 1, 0x82), wr(0xBD, 1, 3)}));
}

// During route registration the PFI output selects and the PFI direction are skipped silently.
TEST_F(tRoutables, RegistrationSkipsThePFIRegisters) {
    tTriggersRoutable triggers(triggers_, guid_);
    triggers.beginRouteRegistration();
    tStatus2 status;
    startLog();
    triggers.connect(0x08000029, 4, status);
    triggers.connect(nRoutingCode::make(26, 0), 1, status);
    triggers.connect(0x0800003C, 40, status);  // DUNQ line 0 is not a PFI line
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(log(), (tAccessLog{wr(0xCF, 1, 40)}));
    triggers.endRouteRegistration();
    startLog();
    triggers.connect(0x08000029, 4, status);
    EXPECT_EQ(log(), (tAccessLog{wr(0xBA, 1, 4)}));
}

class tSelectorRecorder : public nQXGYB000::iWatchdogPrim {
public:
    void setRunning(bool, tStatus2&) override {}
    void setTimeout(std::uint32_t, tStatus2&) override {}
    void setExpirationStates(const nQXVEXOP100::tWatchdogExpirationEntry*, std::uint32_t, tStatus2&) override {}
    void kick(tStatus2&) override {}
    void clearExpiration(tStatus2&) override {}
    std::uint32_t isExpired(tStatus2&) override { return 0; }
    void setSelector(std::uint32_t selector, tStatus2& status) override {
        if (status.isNotFatal()) selectors.push_back(selector);
        writesBefore.push_back(qxbench::takeAccessLog().size());
    }
    void activateSelector(tStatus2&) override {}
    void deactivate(tStatus2&) override {}
    void reset(std::uint32_t, tStatus2&) override {}
    std::vector<std::uint32_t> selectors;
    std::vector<std::size_t> writesBefore;
};

// The watchdog's trigger source goes to the watchdog first, then into the register; a source above 7
// is refused and nothing is written.
TEST_F(tRoutables, BoardServicesTellTheWatchdogItsSource) {
    tSelectorRecorder watchdog;
    tBrdServicesRoutable brd(brd_, &watchdog);
    tStatus2 status;
    startLog();
    brd.connect(0x0800002E, 3, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(watchdog.selectors, std::vector<std::uint32_t>{3});
    EXPECT_EQ(watchdog.writesBefore, std::vector<std::size_t>{0});
    EXPECT_EQ(log(), (tAccessLog{wr(0x6C, 2, 3)}));
    tStatus2 refused;
    startLog();
    brd.connect(0x0800002E, 9, refused);
    expectReport(refused, -50150, "qxkavr/kdx3/tBrdServicesRoutable", 86);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(watchdog.selectors, std::vector<std::uint32_t>{3});
    tStatus2 none;
    brd.connect(0x2000002E, 1, none);
    EXPECT_EQ(watchdog.selectors, (std::vector<std::uint32_t>{3, 0xFFFFFFFF}));
}

// The settings records' connectAll: each pair through the record's connect, in list order (a later
// pair for the same word wins; ignored codes change nothing).
TEST(tRoutingRecords, ConnectAllAppliesEachPairInOrder) {
    const nQXGOX210::tRoutePair pairs[] = {{4, 1}, {13, 9}, {4, 2}, {15, 3}};
    tKDX3InputTimingConfig input{};
    input.connectAll(pairs, 4);
    EXPECT_EQ(input.route1, 2);
    EXPECT_EQ(input.route14, 3);
    EXPECT_EQ(input.route13, 0);
    tKDX3CDIOImmedDigConfig output{};
    const nQXGOX210::tRoutePair outputPairs[] = {{0, 5}, {7, 6}, {8, 7}};
    output.connectAll(outputPairs, 3);
    EXPECT_EQ((std::vector<int>{output.route1, output.route2, output.route7, output.route8}),
              (std::vector<int>{0, 6, 5, 0}));
}

TEST(tDummyRoutable, ChangesNothing) {
    tDummyRoutable dummy;
    tStatus2 status;
    dummy.connect(0x08000029, 1, status);
    const nQXGOX210::tRoutePair pairs[] = {{0x08000029, 1}, {101, 2}};
    dummy.connectAll(pairs, 2, status);
    dummy.commit(status);
    EXPECT_EQ(status.code, 0);
}

// With an error already in the status no routable changes anything: the chip routables write no
// register, the input and output routables leave their records as they were (an output commit after
// it hands over what a fresh routable would), and the error stays.
TEST_F(tRoutables, AnIncomingErrorChangesNothing) {
    tTriggersRoutable triggers(triggers_, guid_);
    tBrdServicesRoutable brd(brd_, nullptr);
    tCounterRoutable counter(counter_);
    tInTimerChipRoutable inTimer(&ai_->InTimer);
    tRoutingFace face;
    tInputRoutable input(&face);
    tFakeOutputTimingController controller, fresh;
    tOutputRoutable output(&controller), untouched(&fresh);
    const std::pair<nQXGOX210::iRoutableResource*, std::uint32_t> cases[] = {
        {&triggers, 0x08000029},
        {&brd, 0x2000002E},
        {&counter, 0x18000006},
        {&inTimer, nRoutingCode::make(2, 1)},
        {&input, 4},
        {&output, 0},
        {&output, 6},
    };
    for (const auto& [routable, code] : cases) {
        SCOPED_TRACE(code);
        tStatus2 failed;
        failed.setCode(-7, "qxvexork", "test", 9);
        startLog();
        routable->connect(code, 5, failed);
        EXPECT_EQ(log(), tAccessLog{});
        expectReport(failed, -7, "test", 9);
    }
    for (std::uint32_t w = 0; w < 14; ++w) EXPECT_EQ(*face.config.routeWord(w), 0) << "word " << w;
    tStatus2 status;
    output.commit(status);
    untouched.commit(status);
    EXPECT_EQ(status.code, 0);
    const auto words = [](const tFakeOutputTimingController& c) {
        const auto& t = c.terminals;
        return std::vector<std::uint32_t>{
            t.triggerSelect0Source, t.triggerSelect0Polarity, t.startSource,   t.startPolarity, t.uiSource,
            t.uiPolarity,           t.updateSource,           t.updatePolarity};
    };
    EXPECT_EQ(words(controller), words(fresh));
}

// The guard covers the sixteen PFI output selects and nothing beside them: with lines 0 and 1
// guarded, PFI 0's select is refused, while the extended output select 10 and the PFI DO register
// (each 32 ids from PFI 1's select, so a line number taken from an id outside the range would name
// line 1) are written as on a watchdog that never expired.
TEST_F(tRoutables, TheExpiredWatchdogGuardsOnlyThePFIOutputSelects) {
    tTriggersRoutable triggers(triggers_, guid_);
    tStatus2 ok;
    triggers.setWatchdogLineMasks(0x0003, 0xFFFF, ok);
    triggers.onWatchdogExpired(ok);
    struct tCase {
        std::uint32_t code;
        std::uint32_t source;
        bool refused;
        tAccessLog writes;
    };
    const tCase cases[] = {
        {nRoutingCode::make(41, 1), 1, true, {}},                       // PFI line 0
        {nRoutingCode::make(10, 1), 6, false, {wr(0x92, 1, 6)}},        // extended output select 10
        {nRoutingCode::make(74, 0), 0x55, false, {wr(0xE0, 2, 0x55)}},  // PFI DO register
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.code);
        tStatus2 status;
        startLog();
        triggers.connect(c.code, c.source, status);
        if (c.refused) {
            expectDeviceReport(status, -200681, "qxkavr/kdx3/tTriggersRoutable", 105, guid_);
        } else {
            EXPECT_EQ(reportOf(status), kClean);
        }
        EXPECT_EQ(log(), c.writes);
    }
}

}  // namespace
}  // namespace qxtest
