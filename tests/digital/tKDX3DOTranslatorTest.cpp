// The digital-output translator on a bound virtual board's DO block: each operation's writes as a
// table (the trigger groups through the DO enum translators, the source translated before the
// polarity, nothing written after a refusal), the shadow-only trigger-select changes and their
// flush, the output-control word, and the code and helper it hands out.
#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"
#include "support/tKDX3BusTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/cdio/tKDX3DOTranslator.h"

#include <gtest/gtest.h>

#include <functional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3DOTranslator;

constexpr std::uint64_t kDOBlock = 0x4AC;
constexpr std::uint64_t kDOWindow = 0x84;
constexpr std::uint64_t kFlush = 0x00;
// One word holds the three groups. Group 0 has its enable at bit 8, its polarity at 9 and its
// source from bit 10; group 1 has its third setting at 16, its polarity at 17 and its source from
// 18; group 2 has its polarity at 25 and its source from 26.
constexpr std::uint64_t kTriggerSelect = 0x18;
constexpr std::uint64_t kOutputControl = 0x30;

// The reported line tells which check refused: 578, 430 and 278 for the sources of groups 0 to 2,
// 670 and 620 for the polarities of groups 0 and 1. Source 46 comes with the bad polarity 2 and
// still reports 578, which proves the order of the checks.
const char* const kTranslators = "vexory/qxkavp/output/outputEnumTranslators";

class tDOTranslator : public tKDX3BusTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tKDX3BusTest::SetUp());
        tStatus2 status;
        helper_ = bus_->getDOHelper(0, status);
        ASSERT_EQ(status.getCode(), 0);
        translator_ = std::make_unique<tKDX3DOTranslator>(helper_);
        settle();
    }
    void TearDown() override {
        qxbench::stopAccessLog();
        translator_.reset();
        tKDX3BusTest::TearDown();
    }
    // Puts the shared trigger word back to 0 on the same board, so that what one group left, such
    // as the 0x200 of a disabled group 0, cannot show in another group's expected word. The log
    // starts last to keep the settling writes out of it.
    void settle() {
        helper_->map->DO_Trigger_Select_Register.setRegister(0, nullptr);
        flushEveryWritable(*helper_->map, helper_->map->OutTimer);
        qxbench::startAccessLog();
    }
    tAccessLog doAccesses() { return blockAccesses(kDOBlock, kDOWindow, kFlush); }

    nQXKDX3100::tKDX3DOHelper* helper_ = nullptr;
    std::unique_ptr<tKDX3DOTranslator> translator_;
};

TEST_F(tDOTranslator, EachOperationWritesItsGroupOrNothingAfterARefusal) {
    struct tCase {
        const char* name;
        std::function<void(tKDX3DOTranslator&, tStatus2&)> operation;
        tAccessLog accesses;
        tReport report;
    };
    const auto flush = rd(kFlush, 4, 0);
    // The translated source is shifted into place and the flags are added. In group 0, 47 becomes
    // 44, 44 << 10 is 0xB000, and polarity 0x200 and enable 0x100 make 0xB300. Group 1 turns the
    // same 47 into 43: 43 << 18 is 0xAC0000, and bits 16 and 17 make 0xAF0000. In group 2, 64
    // becomes 61: 61 << 26 is 0xF4000000, and polarity 0x02000000 makes 0xF6000000.
    const tCase cases[] = {
        {"group 0: 47 is 44, polarity 9, enabled",
         [](auto& t, auto& s) { t.programTriggerSelect0(47, 1, s); },
         {W(kTriggerSelect, 0xB300), flush},
         kClean},
        {"group 0: 40 packs to 38",
         [](auto& t, auto& s) { t.programTriggerSelect0(40, 0, s); },
         {W(kTriggerSelect, 0x9900), flush},
         kClean},
        {"group 0: source 0 leaves it disabled",
         [](auto& t, auto& s) { t.programTriggerSelect0(0, 1, s); },
         {W(kTriggerSelect, 0x200), flush},
         kClean},
        {"group 1: 47 is 43, polarity 17, third 16",
         [](auto& t, auto& s) { t.programTriggerSelect1(47, 1, 1, s); },
         {W(kTriggerSelect, 0xAF0000), flush},
         kClean},
        {"group 2: 47 is 44",
         [](auto& t, auto& s) { t.programTriggerSelect2(47, 0, s); },
         {W(kTriggerSelect, 0xB0000000), flush},
         kClean},
        {"group 2: 64 packs to 61, polarity 25",
         [](auto& t, auto& s) { t.programTriggerSelect2(64, 1, s); },
         {W(kTriggerSelect, 0xF6000000), flush},
         kClean},
        {"group 0: 46 refused, before the polarity",
         [](auto& t, auto& s) { t.programTriggerSelect0(46, 2, s); },
         {},
         {-50150, kTranslators, 578}},
        {"group 0: polarity 2",
         [](auto& t, auto& s) { t.programTriggerSelect0(5, 2, s); },
         {},
         {-50150, kTranslators, 670}},
        {"group 1: 18 refused, before the polarity",
         [](auto& t, auto& s) { t.programTriggerSelect1(18, 5, 0, s); },
         {},
         {-50150, kTranslators, 430}},
        {"group 1: polarity 2",
         [](auto& t, auto& s) { t.programTriggerSelect1(5, 2, 0, s); },
         {},
         {-50150, kTranslators, 620}},
        {"group 2: 28 refused",
         [](auto& t, auto& s) { t.programTriggerSelect2(28, 0, s); },
         {},
         {-50150, kTranslators, 278}},
        {"output control keeps 12 bits",
         [](auto& t, auto& s) { t.writeOutputControlValue(0x1234, s); },
         {wr(kOutputControl, 2, 0x234), flush},
         kClean},
        {"reset writes nothing", [](auto& t, auto& s) { t.reset(s); }, {}, kClean},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        settle();
        tStatus2 status;
        c.operation(*translator_, status);
        EXPECT_EQ(doAccesses(), c.accesses);
        EXPECT_EQ(reportOf(status), c.report);
    }
    // These cases need no settling in between, because a pending error must keep each operation
    // away from the registers.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        doAccesses();
        tStatus2 status;
        makeFailed(status);
        c.operation(*translator_, status);
        EXPECT_EQ(doAccesses(), tAccessLog{});
        EXPECT_EQ(status.getCode(), kIncomingError);
    }
}

// The clear and enable operations change the shadow only (each marked dirty on a change); the flush
// writes what they left, once.
TEST_F(tDOTranslator, ShadowChangesWaitForTheFlush) {
    auto& select = helper_->map->DO_Trigger_Select_Register;
    // Starting from all ones makes each cleared bit visible. The flush and the emptied log ensure
    // that the write expected later comes from the three calls below.
    select.setRegister(0xFFFFFFFF, nullptr);
    select.flush(nullptr, false);
    doAccesses();
    tStatus2 status;
    translator_->clearTriggerSelect2(status);
    translator_->setTriggerSelect0Enable(2, status);  // flag & 1
    translator_->clearTriggerSelect1(status);
    EXPECT_EQ(doAccesses(), tAccessLog{});
    // The clear of group 2 takes 0xFC000000, the enable call takes bit 8 because 2 & 1 is 0, and
    // the clear of group 1 takes 0x00FC0000. The clears remove only the source bits: both
    // polarities and bit 16 stay set.
    EXPECT_EQ(select.shadow, 0x0303FEFFu);
    translator_->flushTriggerSelect(status);
    EXPECT_EQ(doAccesses(), (tAccessLog{W(kTriggerSelect, 0x0303FEFF), rd(kFlush, 4, 0)}));
    // The register is no longer dirty, so a second flush gives the flush read without a write.
    translator_->flushTriggerSelect(status);
    EXPECT_EQ(doAccesses(), (tAccessLog{rd(kFlush, 4, 0)}));
    translator_->setTriggerSelect0Enable(1, status);
    EXPECT_EQ(select.shadow, 0x0303FFFFu);
    EXPECT_EQ(reportOf(status), kClean);
}

TEST_F(tDOTranslator, TheHelperAndTheStatusBit25Code) {
    EXPECT_EQ(translator_->getDOHelper(), helper_);
    EXPECT_EQ(translator_->getStatusBit25Code(), -200716);
    // The constructor takes no status, so a missing helper can be reported only once an operation
    // needs it.
    tKDX3DOTranslator without(nullptr);
    tStatus2 status;
    without.flushTriggerSelect(status);
    expectReport(status, -50004, "source/qxkavp/kdx3/cdio/tKDX3DOTranslator", 30);
}

// The shared translator body over a DO helper that counts its resets: a reset hands a clean status
// on to the helper, an incoming error stops before the helper is reached.
struct tResetCountingDOHelper : nQXKDX3100::tKDX3DOHelper {
    using tKDX3DOHelper::tKDX3DOHelper;
    // Counts and leaves the status alone, so the reports compared below come from the translator
    // body.
    void reset(tStatus2&) { ++resets; }
    int resets = 0;
};
// Replaces only the helper type; the body keeps the real translator's other traits.
struct tResetCountingTraits : nQXVEXOP100::tKDX3DOTranslatorTraits {
    using tHelper = tResetCountingDOHelper;
};
class tResetCountingTranslator : public nQXVEXOP100::tKDX3OutputTranslatorBody<tResetCountingTraits> {
public:
    explicit tResetCountingTranslator(tResetCountingDOHelper* helper) : tKDX3OutputTranslatorBody(helper) {}
};

TEST_F(tDOTranslator, AResetUnderAnIncomingErrorNeverReachesTheHelper) {
    tResetCountingDOHelper helper(helper_->map);
    tResetCountingTranslator translator(&helper);
    tStatus2 failed;
    makeFailed(failed);
    // The failing reset comes first on the shared counter: 0 here and 1 after the clean reset show
    // that only the clean one reached the helper.
    translator.reset(failed);
    EXPECT_EQ(helper.resets, 0);
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    tStatus2 status;
    translator.reset(status);
    EXPECT_EQ(helper.resets, 1);
    EXPECT_EQ(reportOf(status), kClean);
}

}  // namespace
}  // namespace qxtest
