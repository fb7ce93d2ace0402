// The digital-input translator on a bound virtual board's DI block: each slot's accesses as a table
// (the trigger groups through the DI enum translators, DMA-select bit 7, the data-FIFO reads, sources
// 13 and 8 through the DI dispatcher's controllers), nothing under an incoming error, the codes it
// gives the timing controller, and the handler pairs it installs in and clears from the records.
#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"
#include "support/tKDX3BusTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/cdio/tKDX3DITranslator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::iKDX3InputTranslator;
using nQXVEXOP100::tKDX3DITranslator;

// Offsets in the digital-input block (its in-timer part from 0x30).
constexpr std::uint64_t kDIBlock = 0x530;
constexpr std::uint64_t kDIWindow = 0x80;
// Shares offset 0x04 with kMode: the table expects a four-byte read here as the flush and a write
// here as the mode, so the kind of access tells the two apart.
constexpr std::uint64_t kFlush = 0x04;
constexpr std::uint64_t kDMASelect = 0x00;
constexpr std::uint64_t kFIFOData = 0x08;
// One word holds the four trigger groups, a byte each from group 0 at bits 0-7 to group 3 at bits
// 24-31. The source sits in the low bits of its byte; in the cases below the polarity is the top
// bit of groups 0, 2 and 3, and the edge flag is bit 6 of the bytes of groups 0 and 1.
constexpr std::uint64_t kTriggerSelect = 0x0C;
constexpr std::uint64_t kMode = 0x04;

// The reported line tells which table refused: 560, 500, 440 and 360 for the sources of groups 0
// to 3, and 200 for the polarity of group 2.
const char* const kEnumFile = "vexory/qxkavp/kdx3/input/inputEnumTranslators";

class tDITranslator : public tWiredKDX3BusTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTest::SetUp());
        tStatus2 status;
        helper_ = bus_->getDIHelper(0, status);
        ASSERT_EQ(status.getCode(), 0);
        translator_ = std::make_unique<tKDX3DITranslator>(&wired_.di(), helper_, status);
        // Settling has to come before the log starts, or its register accesses would lead each
        // case's list.
        flushEveryWritable(*helper_->map, helper_->map->InTimer);
        qxbench::startAccessLog();
    }
    void TearDown() override {
        qxbench::stopAccessLog();
        // The translator was built on pointers to the helper and the dispatcher, so it goes before
        // the base fixture takes the board down.
        translator_.reset();
        tWiredKDX3BusTest::TearDown();
    }
    // Taking the accesses also empties the list, so a call whose result is dropped discards what
    // came before.
    tAccessLog diAccesses() { return blockAccesses(kDIBlock, kDIWindow, kFlush); }

    nQXKDX3100::tKDX3DIHelper* helper_ = nullptr;
    std::unique_ptr<tKDX3DITranslator> translator_;
};

struct tNoPrimary : nQXKDX3100::iPrimaryInterruptHandler {
    void handleInterrupt() override {}
};
struct tNoSecondary : nQXKDX3100::iSecondaryInterruptHandler {
    void handleInterrupt() override {}
};

// The accesses and the report are what a clean status must give; the pass under an incoming error
// reuses only the name and the call.
struct tSlotCase {
    const char* name;
    std::function<void(iKDX3InputTranslator&, tStatus2&)> call;
    tAccessLog accesses;
    tReport report;
};

TEST_F(tDITranslator, EachSlotWritesItsRegisterOrReports) {
    using T = iKDX3InputTranslator;
    using S = tStatus2;
    // For the settings registers a change costs a write and then this read, while an unchanged
    // value costs the read alone, as setting bit 7 to false shows.
    const auto flush = rd(kFlush, 4, 0);
    // The interrupt words of the DI block's own sources, as its interrupt controller writes them.
    const std::uint64_t kIrq1 = 0x30 + 0x2C, kIrq2 = 0x30 + 0x30;
    // Source 60 is 0x3C; group 0 adds 0x40 for the edge and 0x80 for the polarity, giving 0xFC.
    // Source 5 with the edge alone is 0x45, which group 1 shifts by 8 to 0x4500. Enabling source
    // 13 writes its acknowledge bit 0x10000000 together with 0x10, the bit that disabling writes
    // to the second word; source 8 pairs 0x00400000 with 0x100 in the same way.
    const tSlotCase cases[] = {
        // The DI tables pass every listed settings value through: group 0 bits 0-5, polarity 7, edge 6.
        {"programTriggerSelect0",
         [](T& t, S& s) { t.programTriggerSelect0(60, 1, true, s); },
         {W(kTriggerSelect, 0x000000FC), flush},
         kClean},
        {"programTriggerSelect1",
         [](T& t, S& s) { t.programTriggerSelect1(5, 0, true, s); },
         {W(kTriggerSelect, 0x00004500), flush},
         kClean},
        {"programTriggerSelect2",
         [](T& t, S& s) { t.programTriggerSelect2(60, 1, s); },
         {W(kTriggerSelect, 0x00BC0000), flush},
         kClean},
        {"programTriggerSelect3",
         [](T& t, S& s) { t.programTriggerSelect3(61, 1, s); },
         {W(kTriggerSelect, 0xBD000000), flush},
         kClean},
        {"programTriggerSelectReg2Group2 does nothing",
         [](T& t, S& s) { t.programTriggerSelectReg2Group2(5, 1, true, s); },
         {},
         kClean},
        {"programDataWidth does nothing", [](T& t, S& s) { t.programDataWidth(nullptr, s); }, {}, kClean},
        {"setDataModeBit7", [](T& t, S& s) { t.setDataModeBit7(true, s); }, {wr(kDMASelect, 1, 0x80), flush}, kClean},
        {"setDataModeBit7 unchanged writes nothing",
         [](T& t, S& s) { t.setDataModeBit7(false, s); },
         {flush},
         kClean},
        {"reset: DI_Mode bits 14-15 = 2", [](T& t, S& s) { t.reset(s); }, {W(kMode, 0x8000), flush}, kClean},
        {"readFIFOData16", [](T& t, S& s) { t.readFIFOData16(s); }, {rd(kFIFOData, 2, 0)}, kClean},
        {"readFIFOData32", [](T& t, S& s) { t.readFIFOData32(s); }, {rd(kFIFOData, 4, 0)}, kClean},
        {"enableSource13", [](T& t, S& s) { t.enableSource13(s); }, {W(kIrq1, 0x10000010)}, kClean},
        {"disableSource13", [](T& t, S& s) { t.disableSource13(&s); }, {W(kIrq2, 0x10)}, kClean},
        {"acknowledgeSource13", [](T& t, S& s) { t.acknowledgeSource13(s); }, {W(kIrq1, 0x10000000)}, kClean},
        {"enableSource8", [](T& t, S& s) { t.enableSource8(s); }, {W(kIrq1, 0x00400100)}, kClean},
        {"disableSource8", [](T& t, S& s) { t.disableSource8(&s); }, {W(kIrq2, 0x100)}, kClean},
        {"acknowledgeSource8", [](T& t, S& s) { t.acknowledgeSource8(s); }, {W(kIrq1, 0x00400000)}, kClean},
        // Each group's own table: a gap of one group's table is refused there, before the polarity.
        {"group 0 gap 32", [](T& t, S& s) { t.programTriggerSelect0(32, 1, true, s); }, {}, {-50150, kEnumFile, 560}},
        {"group 1 gap 29",
         [](T& t, S& s) { t.programTriggerSelect1(29, 5, false, s); },
         {},
         {-50150, kEnumFile, 500}},
        {"group 2 gap 28", [](T& t, S& s) { t.programTriggerSelect2(28, 0, s); }, {}, {-50150, kEnumFile, 440}},
        {"group 3 takes 28 but not 62",
         [](T& t, S& s) {
             // Both calls share one status, so the accepted source has to come first: 28 is 0x1C
             // and lands at bit 24 as 0x1C000000, then 62 is refused without a second write. In
             // the reverse order the pending error would stop the accepted call too.
             t.programTriggerSelect3(28, 0, s);
             t.programTriggerSelect3(62, 0, s);
         },
         {W(kTriggerSelect, 0x1C000000), flush},
         {-50150, kEnumFile, 360}},
        {"group 0 takes 28 but not 61",
         [](T& t, S& s) { t.programTriggerSelect0(61, 0, false, s); },
         {},
         {-50150, kEnumFile, 560}},
        {"polarity 2", [](T& t, S& s) { t.programTriggerSelect2(5, 2, s); }, {}, {-50150, kEnumFile, 200}},
    };
    for (const tSlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh board because register state outlives a call: bit 7 left set by
        // one case would turn the next one's false into a change, and its lone flush would gain a
        // write.
        TearDown();
        SetUp();
        tStatus2 status;
        c.call(*translator_, status);
        EXPECT_EQ(diAccesses(), c.accesses);
        EXPECT_EQ(reportOf(status), c.report);
    }
    // The board is not rebuilt in this pass, since under a pending error no call may change it;
    // the log is emptied first so that only the call's own accesses count.
    for (const tSlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        diAccesses();
        tStatus2 status;
        makeFailed(status);
        c.call(*translator_, status);
        EXPECT_EQ(diAccesses(), tAccessLog{});
        EXPECT_EQ(status.getCode(), kIncomingError);
    }
}

TEST_F(tDITranslator, FIFOReadsReturnTheDataRegisterAndNothingOnAnError) {
    tStatus2 status;
    // The expected values come from the log, so the test holds whatever data the board supplies.
    // The four-byte read must come first to match reads[0], and the size of 2 also shows that no
    // flush read follows a FIFO read.
    const std::uint32_t word = translator_->readFIFOData32(status);
    const std::uint16_t half = translator_->readFIFOData16(status);
    const tAccessLog reads = diAccesses();
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(word, reads[0].value);
    EXPECT_EQ(half, reads[1].value);
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_EQ(translator_->readFIFOData16(failed), 0u);
    EXPECT_EQ(translator_->readFIFOData32(failed), 0u);
}

TEST_F(tDITranslator, CodesAndHandlerPairsInTheDispatchersRecords) {
    EXPECT_EQ(translator_->getOverrunErrorCode(), -200715);
    EXPECT_EQ(translator_->getScanOverrunErrorCode(), -50152);
    // Four separate objects, so that a swapped pair or source shows up as a wrong address.
    tNoPrimary primary13, primary8;
    tNoSecondary secondary13, secondary8;
    tStatus2 status;
    translator_->setSource13Handlers(&primary13, &secondary13, status);
    translator_->setSource8Handlers(&primary8, &secondary8, status);
    auto* const r13 = wired_.di().getInterruptData(13);
    auto* const r8 = wired_.di().getInterruptData(8);
    ASSERT_NE(r13, nullptr);
    ASSERT_NE(r8, nullptr);
    EXPECT_EQ(r13->loadPrimary(), &primary13);
    EXPECT_EQ(r13->loadSecondary(), &secondary13);
    EXPECT_EQ(r8->loadPrimary(), &primary8);
    EXPECT_EQ(r8->loadSecondary(), &secondary8);
    // Null handlers are enough to clear: both entries of source 13 are emptied, and source 8 must
    // keep its own pair.
    translator_->clearSource13Handlers(nullptr, nullptr, &status);
    EXPECT_EQ(r13->loadPrimary(), nullptr);
    EXPECT_EQ(r13->loadSecondary(), nullptr);
    EXPECT_EQ(r8->loadPrimary(), &primary8);
    translator_->clearSource8Handlers(nullptr, nullptr, nullptr);
    EXPECT_EQ(r8->loadSecondary(), nullptr);
    EXPECT_EQ(status.getCode(), 0);

    // Without a dispatcher or a helper: -50004, nothing touched.
    tKDX3DITranslator bare(nullptr, nullptr, status);
    bare.enableSource13(status);
    expectReport(status, -50004, "source/qxkavp/kdx3/cdio/tKDX3DITranslator", 52);
    tStatus2 second;
    bare.reset(second);
    expectReport(second, -50004, "source/qxkavp/kdx3/cdio/tKDX3DITranslator", 44);
    EXPECT_EQ(diAccesses(), tAccessLog{});
}

// Without a helper the FIFO reads report the missing object and answer 0, reading nothing.
TEST_F(tDITranslator, FIFOReadsWithoutAHelperReportAndReadNothing) {
    tStatus2 status;
    tKDX3DITranslator bare(nullptr, nullptr, status);
    // One status for each read: with a shared one the first -50004 would be an incoming error to
    // the second read and hide whether that read reports by itself.
    tStatus2 half, word;
    EXPECT_EQ(bare.readFIFOData16(half), 0u);
    EXPECT_EQ(bare.readFIFOData32(word), 0u);
    EXPECT_EQ(half.getCode(), -50004);
    EXPECT_EQ(word.getCode(), -50004);
    EXPECT_EQ(diAccesses(), tAccessLog{});
}

}  // namespace
}  // namespace qxtest
