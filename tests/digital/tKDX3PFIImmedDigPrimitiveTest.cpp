// The PFI lines as static digital lines, over the triggers block's window: the writes of the output
// latch (one per byte-wide half, low byte first), the direction register built on the shared shadow
// with the output selects routed before a line drives, the reset to a line-state record pair, the
// watchdog's refusals and clearing, and the triggers map's PFI lock around direction and select
// writes.
#include "source/qxkavp/kdx3/dio/tKDX3PFIImmedDigPrimitive.h"
#include "source/qxkavp/kdx3/dio/tTriggersPFILockGuard.h"

#include "support/awaitBlockedWaiters.h"
#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"
#include "support/tBenchTest.h"
#include "support/tDeviceReport.h"
#include "support/tForwardingAccessor.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace qxtest {
namespace {

using namespace nQXVEXOP100;
using nQXHLOG100::tStatus2;
using tTriggers = nQXKDX3100::tTriggers;

constexpr const char* kPath = "source/qxkavp/kdx3/dio/tKDX3PFIImmedDigPrimitive";
// Triggers window.
constexpr std::uint64_t kDirection = 0xA4, kSelect = 0xBA, kLatch = 0xE0, kInput = 0xE0, kFlush = 0xDC;
constexpr std::size_t kWindow = 0x107;

const std::uint8_t kGUIDBytes[16] = {0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F,
                                     0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};

tRegisterAccess flushed() { return rd(kFlush, 4, 0); }
tRegisterAccess select(std::uint64_t line, std::uint8_t code) { return wr(kSelect + line, 1, code); }

class tKDX3PFIImmedDigPrimitiveTest : public tBenchTest {
protected:
    // Each case of a table starts from a fresh primitive over a fresh, settled map.
    void SetUp() override {
        tBenchTest::SetUp();
        pfi_.reset();
        triggers_.reset();
        accessor_.reset();
        file_ = std::make_unique<qxbench::tRegisterFile>(kWindow + 1, "triggers window");
        file_->onRead(
            kInput, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return levels_.load(); }, 2);
        accessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(file_->base(), kWindow, kFlush, nullptr);
        triggers_ = std::make_unique<tTriggers>(accessor_.get(), nullptr);
        flushEveryWritable(*triggers_);
        levels_ = 0;
        tStatus2 status;
        pfi_.emplace(triggers_.get(), guid_, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        pfi_.reset();
        tBenchTest::TearDown();
    }
    void fresh() {
        TearDown();
        SetUp();
    }

    void startLog() { qxbench::startAccessLog(); }
    tAccessLog log() { return accessesIn(qxbench::stopAccessLog(), file_->base(), file_->size()); }
    std::uint8_t selectOf(std::uint64_t line) const {
        return static_cast<std::uint8_t>(file_->peek(kSelect + line, 1));
    }

    void direction(std::uint32_t mask, std::uint32_t use) {
        tStatus2 status;
        pfi_->setLineDirection(mask, use, status);
        ASSERT_EQ(status.getCode(), 0) << "mask " << mask << " use " << use;
    }
    void write(std::uint32_t mask, std::uint32_t value) {
        tStatus2 status;
        ASSERT_TRUE(pfi_->writeLines(mask, value, status));
        ASSERT_EQ(status.getCode(), 0);
    }
    // The communication routing's PFI 10: select 11, direction bit 10.
    void routeAccessory() {
        tStatus2 status;
        triggers_->PFI_OutputSelectRegister_t[10].setField(1, 11, &status);
        triggers_->PFI_OutputSelectRegister_t[10].flush(&status, false);
        triggers_->PFI_Direction_Register.writePFI10_Pin_Dir(
            nQXKDX3100::nTriggers::tTrig_PFI_i_Pin_Dir_t::kTrig_PFI_i_Pin_Dir_Output, &status, false);
        ASSERT_EQ(status.getCode(), 0);
    }
    // Lines 0-7 outputs; the watchdog acts on action and drives drive, and has expired.
    void expired(std::uint32_t action, std::uint32_t drive) {
        direction(0x00FF, 1);
        tStatus2 status;
        pfi_->setWatchdogLineMasks(action, drive, status);
        pfi_->onWatchdogExpired(status);
        ASSERT_EQ(status.getCode(), 0);
    }

    std::unique_ptr<qxbench::tRegisterFile> file_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> accessor_;
    std::unique_ptr<tTriggers> triggers_;
    std::atomic<std::uint32_t> levels_{0};
    nQXVUX100::tGUID guid_{kGUIDBytes};
    std::optional<tKDX3PFIImmedDigPrimitive> pfi_;  // its class allocates from the platform: not on the plain heap
};

// A write that touches one half of the lines writes the latch once, one that touches both writes it
// twice, low byte first; the other lines keep their level.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, OutputWritesPerHalf) {
    struct tCase {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> before;
        std::uint32_t mask, value;
        tAccessLog writes;
        std::uint32_t latch;
    };
    const tCase cases[] = {
        {"low half, one write", {}, 0x0001, 0x0001, {wr(kLatch, 2, 0x0001), flushed()}, 0x0001},
        {"both halves, low byte first",
         {},
         0x0101,
         0x0101,
         {wr(kLatch, 2, 0x0001), wr(kLatch, 2, 0x0101), flushed()},
         0x0101},
        {"high half, one write", {}, 0x8000, 0xFFFF, {wr(kLatch, 2, 0x8000), flushed()}, 0x8000},
        {"the other lines keep their level",
         {{0x000F, 0x0005}},
         0x0F00,
         0xFFFF,
         {wr(kLatch, 2, 0x0F05), flushed()},
         0x0F05},
        {"an unchanged latch is not written", {{0x00FF, 0x0012}}, 0x00FF, 0x0012, {flushed()}, 0x0012},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        for (const auto& [mask, value] : c.before) write(mask, value);
        startLog();
        write(c.mask, c.value);
        EXPECT_EQ(log(), c.writes);
        EXPECT_EQ(pfi_->getOutputValue(), c.latch);
    }
}

// The direction starts from the map's shadow, so the routing's PFI 10 bit stays; only the lines that
// become outputs are routed to the static output, before the direction makes them drive.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, DirectionKeepsTheRoutingsBitAndRoutesOnlyNewOutputs) {
    routeAccessory();
    struct tStepCase {
        std::uint32_t mask, use;
        tAccessLog writes;
    };
    const tStepCase steps[] = {
        {0x0001, 1, {select(0, 16), flushed(), wr(kDirection, 2, 0x0401), flushed()}},
        {0x0100, 1, {select(8, 16), flushed(), wr(kDirection, 2, 0x0501), flushed()}},
        {0x0001, 1, {flushed(), flushed()}},
        {0x0101, 0, {wr(kDirection, 2, 0x0500), wr(kDirection, 2, 0x0400), flushed()}},
    };
    for (const tStepCase& s : steps) {
        SCOPED_TRACE(testing::Message() << "mask " << s.mask << " use " << s.use);
        startLog();
        direction(s.mask, s.use);
        EXPECT_EQ(log(), s.writes);
    }
    EXPECT_EQ(selectOf(10), 11);
    EXPECT_EQ(pfi_->getDirection(), 0x0400u);
}

// Without a record every line becomes an input and the latch copies the input levels; all sixteen
// selects are written, dirty or not. With R0.input 0x0F and R1.input 0xFF lines 4-7 become outputs
// and only their selects change.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, ApplyLineStates) {
    struct tCase {
        const char* name;
        bool useRecord;
        tKDX3PFIImmedDigPrimitive::tLineStatePair pair;
        std::uint32_t latch, direction;
        std::uint16_t routed;  // the lines whose select is 16 afterwards
    };
    const tCase cases[] = {
        {"the default pair", false, {}, 0x1234, 0x0000, 0x0000},
        {"R0.input 0x0F, R1.input 0xFF", true, {{0, 0x0F, 0xA5}, {0, 0xFF, 0x3C}}, 0x12A4, 0x00F0, 0x00F0},
        {"bits beyond a record's eight lines are not read",
         true,
         {{0, 0xFF0F, 0xFFA5}, {0, 0xFFFF, 0}},
         0x12A4,
         0x00F0,
         0x00F0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        levels_ = 0x1234;
        tAccessLog expected{rd(kInput, 2, 0x1234), wr(kLatch, 2, c.latch)};
        for (std::uint64_t line = 0; line < 16; ++line)
            expected.push_back(select(line, (c.routed >> line & 1) ? 16 : 0));
        expected.insert(expected.end(), {flushed(), wr(kDirection, 2, c.direction), flushed()});
        tStatus2 status;
        startLog();
        pfi_->applyLineStates(&c.pair.low, c.useRecord, status);
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(log(), expected);
        EXPECT_EQ(pfi_->getOutputValue(), c.latch);
        EXPECT_EQ(pfi_->getDirection(), c.direction | 0xFFFF0000u);
    }
}

// While expired, writes and direction changes of the watchdog's lines are refused with reports that
// name the device, and change nothing; the other requests go through. The sample formats are not
// supported at all.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, Refusals) {
    using tAct = std::function<void(tKDX3PFIImmedDigPrimitive&, tStatus2&)>;
    struct tCase {
        const char* name;
        tAct act;
        tReport report;
        bool device;
    };
    const auto lines = [](std::uint32_t mask, std::uint32_t use) -> tAct {
        return [=](tKDX3PFIImmedDigPrimitive& p, tStatus2& s) { p.setLineDirection(mask, use, s); };
    };
    const auto writes = [](std::uint32_t mask) -> tAct {
        return [=](tKDX3PFIImmedDigPrimitive& p, tStatus2& s) { EXPECT_FALSE(p.writeLines(mask, mask, s)); };
    };
    // Lines 0-7 outputs; the watchdog acts on 4-7 and drives 4-5.
    const tCase cases[] = {
        {"writing an action line", writes(0x0010), {-200678, kPath, 246}, true},
        {"a drive line as input", lines(0x0010, 0), {-200712, kPath, 305}, true},
        {"an action line as output", lines(0x0040, 1), {-200678, kPath, 317}, true},
        {"an output as input", lines(0x0040, 0), {-201434, kPath, 332}, true},
        {"an input as output", lines(0x0100, 1), {-201434, kPath, 332}, true},
        {"sample width", [](auto& p, auto& s) { p.setSampleWidth(1, 0, 6, s); }, {-50256, kPath, 175}, false},
        {"full-width output", [](auto& p, auto& s) { p.selectFullWidthOutput(s); }, {-50256, kPath, 184}, false},
        {"an output stays an output", lines(0x0001, 1), kClean, false},
        {"an input stays an input", lines(0x0100, 0), kClean, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        expired(0x00F0, 0x0030);
        startLog();
        tStatus2 status;
        c.act(*pfi_, status);
        const tAccessLog accesses = log();
        if (c.report == kClean) {
            EXPECT_EQ(status.getCode(), 0);
            continue;
        }
        if (c.device) expectDeviceReport(status, c.report.code, kPath, c.report.line, guid_);
        else EXPECT_EQ(reportOf(status), c.report);
        EXPECT_TRUE(accesses.empty());
        EXPECT_EQ(pfi_->getDirection(), 0x00FFu);
        EXPECT_EQ(pfi_->getOutputValue(), 0u);
    }
}

// The clearing makes the tristated lines inputs (the driven ones are routed and stay outputs), copies
// their levels into the latch, and refuses writes to the switched lines until the next direction
// change.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, ClearingSwitchesTristatedLinesToInputsUntilTheNextDirectionChange) {
    expired(0x000C, 0x0004);  // line 3 tristated, line 2 driven
    levels_ = 0x0008;
    tStatus2 status;
    startLog();
    pfi_->onWatchdogExpirationCleared(status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(log(), (tAccessLog{rd(kInput, 2, 0x0008), wr(kLatch, 2, 0x0008), flushed(), flushed(),
                                 wr(kDirection, 2, 0x00F7), flushed()}));
    EXPECT_FALSE(pfi_->isExpired());
    EXPECT_EQ(pfi_->getDirection(), 0x00F7u);
    EXPECT_EQ(pfi_->getExpirySwitchedLines(), 0x0008u);

    EXPECT_FALSE(pfi_->writeLines(0x0008, 0, status));
    expectDeviceReport(status, -201433, kPath, 258, guid_);
    write(0x0004, 0x0004);
    direction(0x0100, 0);
    write(0x0008, 0);
}

// The watchdog changed the lines behind the latch and direction shadows: the clearing writes both
// again even when the shadows already hold what it writes (the tristated line read low, or only
// driven lines, so that the direction stays).
TEST_F(tKDX3PFIImmedDigPrimitiveTest, ClearingWritesTheLatchAndDirectionAlsoWhenTheirShadowsHoldTheValue) {
    struct tCase {
        const char* name;
        std::uint32_t action, drive;
        std::uint16_t direction;
    };
    const tCase cases[] = {
        {"line 3 tristated at the latch's level", 0x000C, 0x0004, 0x00F7},
        {"only line 2, driven", 0x0004, 0x0004, 0x00FF},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        expired(c.action, c.drive);
        tStatus2 status;
        startLog();
        pfi_->onWatchdogExpirationCleared(status);
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(log(), (tAccessLog{rd(kInput, 2, 0), wr(kLatch, 2, 0), flushed(), flushed(),
                                     wr(kDirection, 2, c.direction), flushed()}));
        EXPECT_EQ(pfi_->getDirection(), c.direction);
    }
}

// A read answers the masked input levels (0 and false under an incoming error); capturing copies
// them into the latch without a write; line uses other than 0 and 1 change nothing.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, ReadsCaptureAndOtherLineUses) {
    levels_ = 0xBEEF;
    tStatus2 failed;
    makeFailed(failed);
    std::uint32_t value = 7;
    EXPECT_FALSE(pfi_->readLines(0xFFFF, &value, failed));
    EXPECT_EQ(value, 0u);
    tStatus2 status;
    EXPECT_TRUE(pfi_->readLines(0x0FF0, &value, status));
    EXPECT_EQ(value, 0x0EE0u);
    startLog();
    pfi_->captureInputs(status);
    EXPECT_EQ(log(), (tAccessLog{rd(kInput, 2, 0xBEEF)}));
    EXPECT_EQ(pfi_->getOutputValue(), 0xBEEFu);

    // No value word, no record: refused, nothing read or written.
    for (const auto& act :
         {std::function<void(tStatus2&)>([&](tStatus2& s) { EXPECT_FALSE(pfi_->readLines(1, nullptr, s)); }),
          std::function<void(tStatus2&)>([&](tStatus2& s) { pfi_->applyLineStates(nullptr, true, s); })}) {
        tStatus2 refused;
        startLog();
        act(refused);
        EXPECT_TRUE(log().empty());
        EXPECT_EQ(refused.getCode(), -50150);
    }

    direction(0x0003, 1);
    for (const std::uint32_t use : {2u, 6u, 7u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(use);
        startLog();
        direction(0x00FF, use);
        EXPECT_TRUE(log().empty());
        EXPECT_EQ(pfi_->getDirection(), 0x0003u);
    }
    EXPECT_EQ(status.getCode(), 0);
}

// A read lock the platform could not make is reported when the primitive is built; a read then
// answers false and 0 without reaching the window.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, AReadLockThatCannotBeMadeRefusesEveryRead) {
    pfi_.reset();
    qxbench::failNthAllocation(2);  // the second lock, which guards reads
    tStatus2 built;
    pfi_.emplace(triggers_.get(), guid_, built);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(built.getCode(), -50352);
    levels_ = 0xBEEF;
    std::uint32_t value = 7;
    tStatus2 status;
    startLog();
    EXPECT_FALSE(pfi_->readLines(0xFFFF, &value, status));
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(status.getCode(), 0);
}

// The changes that take the triggers map's PFI lock: a direction change, a line-state record, and the
// clearing of a watchdog expiry (after one).
struct tLockTakingChange {
    const char* name;
    bool expiredFirst;
    std::function<void(tKDX3PFIImmedDigPrimitive&, tStatus2&)> act;
};
const tLockTakingChange kLockTakingChanges[] = {
    {"setLineDirection", false, [](auto& p, auto& s) { p.setLineDirection(0x0100, 1, s); }},
    {"applyLineStates", false, [](auto& p, auto& s) { p.applyLineStates(nullptr, false, s); }},
    {"the clearing", true, [](auto& p, auto& s) { p.onWatchdogExpirationCleared(s); }},
};

// Direction and select writes wait for the triggers map's PFI lock: while another thread holds it,
// none reaches the window.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, DirectionAndSelectWritesTakeTheTriggersLock) {
    for (const tLockTakingChange& c : kLockTakingChanges) {
        SCOPED_TRACE(c.name);
        fresh();
        if (c.expiredFirst) expired(0x000C, 0x0000);
        std::atomic<int> pinWrites{0};
        file_->onWrite(
            kDirection, [&](std::uint64_t, std::uint8_t, std::uint64_t) { ++pinWrites; }, 2);
        for (std::uint64_t line = 0; line < 16; ++line)
            file_->onWrite(
                kSelect + line, [&](std::uint64_t, std::uint8_t, std::uint64_t) { ++pinWrites; }, 1);
        std::atomic<bool> done{false};
        std::optional<tTriggersPFILockGuard> held;
        tStatus2 lockStatus;
        held.emplace(*triggers_, &lockStatus);
        ASSERT_TRUE(held->isHeld());
        std::thread other([&] {
            tStatus2 status;
            c.act(*pfi_, status);
            EXPECT_EQ(status.getCode(), 0);
            done = true;
        });
        EXPECT_TRUE(awaitBlockedLockWaiters(1)) << "the change never waited for the lock";
        EXPECT_FALSE(done.load());
        EXPECT_EQ(pinWrites.load(), 0);
        held.reset();
        other.join();
        EXPECT_GT(pinWrites.load(), 0);
        EXPECT_EQ(lockStatus.getCode(), 0);
    }
}

// A PFI lock the platform could not make is reported by every direction or select change that needs
// it, and such a change then writes nothing and leaves the software picture as it was.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, AMissingTriggersLockIsReportedAndGuardsNoUnlockedWrite) {
    pfi_.reset();
    qxbench::failNthAllocation(1);  // the lock of the PFI output-select group
    tStatus2 built;
    tTriggers lockless(accessor_.get(), &built);
    qxbench::clearAllocationFaults();
    ASSERT_EQ(built.getCode(), -52000);
    flushEveryWritable(lockless);
    tStatus2 status;
    std::optional<tKDX3PFIImmedDigPrimitive> pfi;
    pfi.emplace(&lockless, guid_, status);
    ASSERT_EQ(status.getCode(), 0);
    startLog();
    pfi->setLineDirection(0x0001, 1, status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(status.getCode(), -52000);
    EXPECT_EQ(pfi->getDirection(), 0u);
    tStatus2 states;
    levels_ = 0x0003;
    startLog();
    pfi->applyLineStates(nullptr, false, states);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(states.getCode(), -52000);
    EXPECT_EQ(pfi->getOutputValue(), 0u);
}

// A direction change refused for want of the PFI lock leaves the direction of the last change as it
// was: the next clearing of the watchdog still finds the lines it switched against that direction.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, ARefusedDirectionChangeKeepsTheDirectionOfTheLastChange) {
    pfi_.reset();
    qxbench::failNthAllocation(1);  // the lock of the PFI output-select group
    tStatus2 built;
    tTriggers lockless(accessor_.get(), &built);
    qxbench::clearAllocationFaults();
    ASSERT_EQ(built.getCode(), -52000);
    flushEveryWritable(lockless);
    tStatus2 status;
    std::optional<tKDX3PFIImmedDigPrimitive> pfi;
    pfi.emplace(&lockless, guid_, status);
    ASSERT_EQ(status.getCode(), 0);
    lockless.PFI_Direction_Register.shadow = 0x000C;    // lines 2 and 3 drive
    pfi->setWatchdogLineMasks(0x000C, 0x0004, status);  // line 3 tristated at expiry, line 2 driven
    const auto expireAndClear = [&] {
        tStatus2 cleared;
        pfi->onWatchdogExpired(cleared);
        pfi->onWatchdogExpirationCleared(cleared);
        EXPECT_EQ(cleared.getCode(), -52000);  // its direction write needs the lock too
    };
    expireAndClear();
    ASSERT_EQ(pfi->getExpirySwitchedLines(), 0x0004u);
    tStatus2 refused;
    pfi->setLineDirection(0x0100, 1, refused);
    EXPECT_EQ(refused.getCode(), -52000);
    EXPECT_EQ(pfi->getExpirySwitchedLines(), 0x0004u);
    expireAndClear();
    EXPECT_EQ(pfi->getExpirySwitchedLines(), 0x0004u);
}

// A clearing under an incoming error changes nothing: no register, no direction, still expired.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, AClearingUnderAnIncomingErrorLeavesTheExpiry) {
    expired(0x000C, 0x0004);
    levels_ = 0x0008;
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    pfi_->onWatchdogExpirationCleared(failed);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    EXPECT_TRUE(pfi_->isExpired());
    EXPECT_EQ(pfi_->getDirection(), 0x00FFu);
    EXPECT_EQ(pfi_->getExpirySwitchedLines(), 0u);
}

// Built under an error the primitive has no locks: no operation on a clean status reaches the window
// or changes the lines' picture, and the expiry it recorded is not cleared.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, WithoutItsLocksNoOperationReachesTheWindow) {
    pfi_.reset();
    tStatus2 built;
    makeFailed(built);
    pfi_.emplace(triggers_.get(), guid_, built);
    levels_ = 0x00A5;
    const tLineStateRecord records[2] = {{0, 0x0F, 0x30}, {0, 0x0F, 0x30}};
    tStatus2 status;
    std::uint32_t value = 7;
    startLog();
    EXPECT_FALSE(pfi_->readLines(0xFFFF, &value, status));
    EXPECT_FALSE(pfi_->writeLines(0x00FF, 0x12, status));
    pfi_->setLineDirection(0x00FF, 1, status);
    pfi_->applyLineStates(records, true, status);
    pfi_->onWatchdogExpired(status);
    pfi_->onWatchdogExpirationCleared(status);
    pfi_->captureInputs(status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(pfi_->getDirection(), 0u);
    EXPECT_EQ(pfi_->getOutputValue(), 0u);
    EXPECT_TRUE(pfi_->isExpired());
}

// The window's accessor with every read of the input register failing with -50400.
class tFailingInputAccessor : public tForwardingAccessor {
public:
    using tForwardingAccessor::tForwardingAccessor;
    std::uint16_t read16(std::uint32_t o, tStatus2* s) override {
        const std::uint16_t value = inner_.read16(o, s);
        if (o == kInput) refuse(s);
        return value;
    }
};

// A clearing whose read of the levels fails writes nothing after the read: no latch, no select, no
// direction and no flush of the window.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, AClearingWhoseReadFailsWritesNothingAfterIt) {
    tFailingInputAccessor failing(*accessor_);
    tTriggers triggers(&failing, nullptr);
    flushEveryWritable(triggers);
    tStatus2 status;
    std::optional<tKDX3PFIImmedDigPrimitive> pfi;
    pfi.emplace(&triggers, guid_, status);
    pfi->setLineDirection(0x00FF, 1, status);
    pfi->setWatchdogLineMasks(0x000C, 0x0004, status);
    pfi->onWatchdogExpired(status);
    ASSERT_EQ(status.getCode(), 0);
    levels_ = 0x0008;
    startLog();
    pfi->onWatchdogExpirationCleared(status);
    EXPECT_EQ(log(), (tAccessLog{rd(kInput, 2, 0x0008)}));
    EXPECT_EQ(status.getCode(), -50400);
    pfi.reset();
}

// A direction change under an incoming error changes nothing: no register, the direction stays, and
// the lines the last clearing switched stay switched, so a write to them is still refused.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, ADirectionChangeUnderAnIncomingErrorLeavesTheSwitchedLines) {
    expired(0x000C, 0x0004);  // line 3 tristated, line 2 driven
    levels_ = 0x0008;
    tStatus2 status;
    pfi_->onWatchdogExpirationCleared(status);
    ASSERT_EQ(pfi_->getExpirySwitchedLines(), 0x0008u);
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    pfi_->setLineDirection(0x0100, 1, failed);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    EXPECT_EQ(pfi_->getDirection(), 0x00F7u);
    EXPECT_EQ(pfi_->getExpirySwitchedLines(), 0x0008u);
    EXPECT_FALSE(pfi_->writeLines(0x0008, 0, status));
    expectDeviceReport(status, -201433, kPath, 258, guid_);
}

// The triggers map's PFI lock as the platform made it, but for its release, which reports -7500.
class tReleaseReportingLock : public iSync {
public:
    explicit tReleaseReportingLock(iSync& inner) : inner_(inner) {}
    std::int32_t wait(std::uint32_t timeout, std::int32_t* status) override { return inner_.wait(timeout, status); }
    void reset(std::int32_t* status) override { inner_.reset(status); }
    void signal(std::int32_t* status) override { inner_.signal(status); }
    std::int32_t lock(std::uint32_t timeout, std::int32_t* status) override { return inner_.lock(timeout, status); }
    void unlock(std::int32_t* status) override {
        inner_.unlock(status);
        if (status != nullptr) *status = -7500;
    }

private:
    iSync& inner_;
};

// A release of the PFI lock that reports a failure, after the direction and select writes it
// guarded went out: every change that takes the lock passes the failure on to its caller.
TEST_F(tKDX3PFIImmedDigPrimitiveTest, AFailedReleaseOfTheTriggersLockReachesTheCaller) {
    for (const tLockTakingChange& c : kLockTakingChanges) {
        SCOPED_TRACE(c.name);
        fresh();
        if (c.expiredFirst) expired(0x000C, 0x0000);
        nQXKDX3100::nRegisterMap::tArrayGroup* const group = triggers_->PFI_OutputSelectRegister_t[0].getArrayGroup();
        iSync* const own = group->lock;
        tReleaseReportingLock reporting(*own);
        group->lock = &reporting;
        std::atomic<int> directionWrites{0};
        file_->onWrite(
            kDirection, [&](std::uint64_t, std::uint8_t, std::uint64_t) { ++directionWrites; }, 2);
        tStatus2 status;
        c.act(*pfi_, status);
        group->lock = own;
        EXPECT_EQ(status.getCode(), -7500);
        EXPECT_GT(directionWrites.load(), 0);
    }
}

}  // namespace
}  // namespace qxtest
