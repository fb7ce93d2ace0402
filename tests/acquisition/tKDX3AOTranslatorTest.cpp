// The analog-output translator over the AO block window: each operation's writes as a table (the
// trigger groups through the AO enum translators, polarity before source, nothing written after a
// refusal), the shadow-only trigger-select changes and their flush, and the helper it reaches.
#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"
#include "support/tBenchTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3AOHelper.h"
#include "source/qxkavp/kdx3/ao/tKDX3AOTranslator.h"

#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3AOTranslator;

// Source file that the enum translators put into a refusal's report. The number beside it in a
// tReport tells which check refused, since the polarity and source checks share the code -50150.
const char* const kTranslators = "vexory/qxkavp/output/outputEnumTranslators";
// Window size and register offsets. A flush ends with a read of kFlush, so that read appears in
// the log even when no register had to be written.
constexpr std::uint32_t kWindow = 0xAC, kFlush = 0x58, kTriggerSelect = 0x48, kOutputControl = 0x6E;

// Wires a real translator, helper and register map onto a bench register file, so the tests check
// the bus accesses themselves, not calls on a mock.
class tKDX3AOTranslatorTest : public tBenchTest {
protected:
    tKDX3AOTranslatorTest()
        : file_(kWindow, "AO window"), accessor_(file_.base(), kWindow, kFlush, nullptr),
          map_(std::make_unique<nQXKDX3100::tAO>(&accessor_, nullptr)), helper_(map_.get()), translator_(&helper_) {}
    // Settles the registers first; a register still dirty from construction would otherwise add
    // its own write to the first log a test takes.
    void SetUp() override {
        tBenchTest::SetUp();
        flushEveryWritable(*map_, map_->OutTimer);
    }
    // Logs the accesses made while the operation runs and keeps those in the AO window. The caller
    // owns the status, so it can pass in an error beforehand and read the report afterwards.
    tAccessLog run(const std::function<void(tStatus2&)>& operation, tStatus2& status) {
        qxbench::startAccessLog();
        operation(status);
        return accessesIn(qxbench::stopAccessLog(), file_.base(), kWindow);
    }

    // Declaration order matters: each member below is built from the one above it. Destruction
    // runs in reverse, so no member outlives what it points to.
    qxbench::tRegisterFile file_;
    nQXKDX3100::tDrevokKDX3BusAccessor accessor_;
    std::unique_ptr<nQXKDX3100::tAO> map_;
    nQXKDX3100::tKDX3AOHelper helper_;
    tKDX3AOTranslator translator_;
};

TEST_F(tKDX3AOTranslatorTest, EachOperationWritesItsGroupOrNothingAfterARefusal) {
    struct tCase {
        const char* name;
        std::function<void(tKDX3AOTranslator&, tStatus2&)> operation;
        tAccessLog accesses;
        tReport report;
    };
    const tReport ok = kClean;
    // The three groups share one 32-bit word. Group 0 has its source code from bit 10, polarity in
    // bit 9 and enable in bit 8: 44 << 10 is 0xB000, plus 0x200 and 0x100 gives 0xB300. Source 0
    // drops the enable and leaves 0x200. Group 1's code starts at bit 18 (28 << 18 is 0x700000,
    // with bits 16 and 17 for its two flags), and group 2's at bit 26 (61 << 26 is 0xF4000000).
    const tCase cases[] = {
        {"group 0: 46 packs to 44, enabled",
         [](auto& t, auto& s) { t.programTriggerSelect0(46, 1, s); },
         {W(kTriggerSelect, 0xB300), R(kFlush, 0)},
         ok},
        {"group 0: 32 packs to 18",
         [](auto& t, auto& s) { t.programTriggerSelect0(32, 0, s); },
         {W(kTriggerSelect, 0x4900), R(kFlush, 0)},
         ok},
        {"group 0: source 0 leaves it disabled",
         [](auto& t, auto& s) { t.programTriggerSelect0(0, 1, s); },
         {W(kTriggerSelect, 0x200), R(kFlush, 0)},
         ok},
        {"group 1: 33 packs to 28, third bit",
         [](auto& t, auto& s) { t.programTriggerSelect1(33, 1, 1, s); },
         {W(kTriggerSelect, 0x730000), R(kFlush, 0)},
         ok},
        {"group 2: 65 packs to 61",
         [](auto& t, auto& s) { t.programTriggerSelect2(65, 0, s); },
         {W(kTriggerSelect, 0xF4000000), R(kFlush, 0)},
         ok},
        {"group 0: source 18 refused",
         [](auto& t, auto& s) { t.programTriggerSelect0(18, 0, s); },
         {},
         {-50150, kTranslators, 505}},
        {"group 0: polarity before source",
         [](auto& t, auto& s) { t.programTriggerSelect0(18, 2, s); },
         {},
         {-50150, kTranslators, 654}},
        {"group 1: source 47 refused",
         [](auto& t, auto& s) { t.programTriggerSelect1(47, 0, 0, s); },
         {},
         {-50150, kTranslators, 355}},
        {"group 1: polarity before source",
         [](auto& t, auto& s) { t.programTriggerSelect1(47, 5, 0, s); },
         {},
         {-50150, kTranslators, 604}},
        {"group 2: source 64 refused",
         [](auto& t, auto& s) { t.programTriggerSelect2(64, 0, s); },
         {},
         {-50150, kTranslators, 202}},
        {"output control keeps 12 bits",
         [](auto& t, auto& s) { t.writeOutputControlValue(0x1234, s); },
         {wr(kOutputControl, 2, 0x234), R(kFlush, 0)},
         ok},
        {"reset writes nothing", [](auto& t, auto& s) { t.reset(s); }, {}, ok},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Zeroes the shared word and settles it through SetUp before logging starts, so fields set
        // by one case cannot show up in the word expected from the next.
        map_->AO_Trigger_Select_Register.setRegister(0, nullptr);
        SetUp();
        tStatus2 status;
        EXPECT_EQ(run([&](tStatus2& s) { c.operation(translator_, s); }, status), c.accesses);
        EXPECT_EQ(reportOf(status), c.report);
    }
    // An incoming error: nothing.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        makeFailed(status);
        EXPECT_EQ(run([&](tStatus2& s) { c.operation(translator_, s); }, status), tAccessLog{});
        // The incoming code must survive even in the cases whose arguments would be refused with
        // -50150.
        EXPECT_EQ(status.getCode(), kIncomingError);
    }
}

// The clear and enable operations change the shadow only (each marked dirty on a change); the flush
// writes what they left, once.
TEST_F(tKDX3AOTranslatorTest, ShadowChangesWaitForTheFlush) {
    auto& select = map_->AO_Trigger_Select_Register;
    // Starting from all ones makes each cleared field visible as zeros, and flushing now leaves
    // the three operations below as the only reason for a later write.
    select.setRegister(0xFFFFFFFF, nullptr);
    select.flush(nullptr, false);
    tStatus2 status;
    const tAccessLog changes = run(
        [&](tStatus2& s) {
            translator_.clearTriggerSelect2(s);
            translator_.setTriggerSelect0Enable(2, s);  // flag & 1
            translator_.clearTriggerSelect1(s);
        },
        status);
    EXPECT_EQ(changes, tAccessLog{});
    // Clearing group 2 zeroes bits 26-31, clearing group 1 zeroes bits 18-23, and the enable flag
    // 2 has its low bit at 0, so bit 8 goes too. Bits 16, 17, 24 and 25 stay set, because the
    // clears touch the source codes alone.
    EXPECT_EQ(select.shadow, 0x0303FEFFu);
    EXPECT_EQ(run([&](tStatus2& s) { translator_.flushTriggerSelect(s); }, status),
              (tAccessLog{W(kTriggerSelect, 0x0303FEFF), R(kFlush, 0)}));
    // The first flush left the register clean, so the second makes only the closing read.
    EXPECT_EQ(run([&](tStatus2& s) { translator_.flushTriggerSelect(s); }, status), (tAccessLog{R(kFlush, 0)}));
    translator_.setTriggerSelect0Enable(1, status);
    // An odd flag sets bit 8 again and nothing else: 0x0303FEFF + 0x100.
    EXPECT_EQ(select.shadow, 0x0303FFFFu);
    EXPECT_EQ(reportOf(status), kClean);
}

TEST_F(tKDX3AOTranslatorTest, TheHelperAndTheStatusBit25Code) {
    EXPECT_EQ(translator_.getHelper(), &helper_);
    EXPECT_EQ(translator_.getStatusBit25Code(), -200018);
    // The constructor takes no status, so a null helper is accepted here and reported only when an
    // operation needs it.
    tKDX3AOTranslator without(nullptr);
    tStatus2 status;
    without.flushTriggerSelect(status);
    expectReport(status, -50004, "source/qxkavp/kdx3/ao/tKDX3AOTranslator", 30);
}

// Without a helper each operation on the block's registers reports -50004 at the translator's line.
TEST_F(tKDX3AOTranslatorTest, WithoutTheHelperEachRegisterOperationIsAMissingObject) {
    tKDX3AOTranslator without(nullptr);
    const std::function<void(tStatus2&)> operations[] = {
        [&](tStatus2& s) { without.writeOutputControlValue(0x123, s); },
        [&](tStatus2& s) { without.setTriggerSelect0Enable(1, s); },
        [&](tStatus2& s) { without.clearTriggerSelect1(s); },
        [&](tStatus2& s) { without.clearTriggerSelect2(s); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        SCOPED_TRACE(i);
        // A fresh status for each operation: an error carried over from the one before would hide
        // whether this one reports by itself.
        tStatus2 status;
        operations[i](status);
        expectReport(status, -50004, "source/qxkavp/kdx3/ao/tKDX3AOTranslator", 30);
    }
}

// Without a helper the reset and the three trigger-select groups, given values their translators
// take, report -50004 at the translator's line too.
TEST_F(tKDX3AOTranslatorTest, WithoutTheHelperTheResetAndTheTriggerSelectGroupsAreAMissingObject) {
    tKDX3AOTranslator without(nullptr);
    // The table above shows these arguments accepted when a helper is present, so the report can
    // come only from the missing helper. The reset needs one too, although it writes nothing.
    const std::function<void(tStatus2&)> operations[] = {
        [&](tStatus2& s) { without.reset(s); },
        [&](tStatus2& s) { without.programTriggerSelect0(46, 1, s); },
        [&](tStatus2& s) { without.programTriggerSelect1(33, 1, 1, s); },
        [&](tStatus2& s) { without.programTriggerSelect2(65, 0, s); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        SCOPED_TRACE(i);
        tStatus2 status;
        operations[i](status);
        expectReport(status, -50004, "source/qxkavp/kdx3/ao/tKDX3AOTranslator", 30);
    }
}

}  // namespace
}  // namespace qxtest
