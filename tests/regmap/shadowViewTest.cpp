// Views: two register objects over one hardware word share one shadow, so a flush of either view
// writes what both stored, while identifiers, dirty marks, fields and groups stay each view's own.
#include "regmap/tSampleMapFixture.h"

#include "regmap/tSampleViews.gen.h"

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

class tShadowViews : public tWindowTest {
protected:
    static constexpr std::uint32_t kWindow = tSampleViews::kWindowSize;
    tShadowViews() : tWindowTest(kWindow), accessor_(file_.base(), kWindow, tSampleViews::kFlushOffset, nullptr) {}

    nQXKDX3100::tDrevokKDX3BusAccessor accessor_;
};

TEST_F(tShadowViews, AFlushOfEitherViewKeepsWhatTheOtherStored) {
    tSampleViews m(&accessor_, nullptr);
    tStatus2 status;
    startLog();
    m.Word_Register.setField(1, 0x1234, &status);
    m.WordView_Register.setMiddle(0xABCD, &status);  // bits 8-23: over both fields of the other view
    EXPECT_EQ(m.Word_Register.getField(0, &status), 0x00ABCD34u);
    m.WordView_Register.flush(&status, false);
    m.Word_Register.setField(2, 0x55AB, &status);
    m.Word_Register.flush(&status, false);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(log(), (tAccessLog{wr(0x00, 4, 0x00ABCD34), wr(0x00, 4, 0x55ABCD34)}));
    EXPECT_EQ(m.WordView_Register.getField(1, nullptr), 0xABCDu);

    // A refresh through either view updates both.
    file_.poke32(0x00, 0x87654321);
    startLog();
    EXPECT_EQ(m.WordView_Register.readField(1, &status), 0x6543u);
    EXPECT_EQ(m.Word_Register.getField(2, &status), 0x8765u);
    EXPECT_EQ(log(), tAccessLog{rd(0x00, 4, 0x87654321)});
}

TEST_F(tShadowViews, DirtyMarksIdentifiersAndFieldsStayEachViewsOwn) {
    tSampleViews m(&accessor_, nullptr);
    // Reset: the arrays' owner stores 0 and both are marked.
    for (std::uint32_t id = 0; id < tSampleViews::kRegisterCount; ++id) EXPECT_EQ(m.dirty[id], 1) << id;
    for (nQXKDX3100::nRegisterMap::tRegister<true>* r : m.reg) r->flush(nullptr, false);

    tStatus2 status;
    startLog();
    m.WordView_Register.setMiddle(0x1, &status);
    EXPECT_EQ(m.dirty[tSampleViews::kWord_Register], 0);
    EXPECT_EQ(m.dirty[tSampleViews::kWordView_Register], 1);
    m.Word_Register.flush(&status, false);  // clean: nothing written
    m.WordView_Register.flush(&status, false);
    EXPECT_EQ(log(), tAccessLog{wr(0x00, 4, 0x00000100)});

    // Field numbers are each view's own: field 2 is a hole of the word view.
    m.WordView_Register.setField(2, 1, &status);
    EXPECT_EQ(status.getCode(), -50003);
    EXPECT_EQ(tSampleViews::tWordView_Register::maskFor(1, nullptr), 0x00FFFF00u);

    // Arrays share element by element; each view keeps its identifiers and group.
    startLog();
    m.Slot_t[1].setField(1, 0xABC, nullptr);
    m.SlotView_t[1].writeField(2, 0x5, nullptr, false);
    m.SlotView_t[0].writeField(2, 0x3, nullptr, false);
    m.Slot_t[1].flush(nullptr, false);
    EXPECT_EQ(log(), (tAccessLog{wr(0x14, 2, 0x5ABC), wr(0x10, 2, 0x3000), wr(0x14, 2, 0x5ABC)}));
    EXPECT_EQ(m.SlotView_t[1].getId(), 5u);
    EXPECT_EQ(m.SlotView_t[1].getOffset(), 0x14u);
    EXPECT_EQ(m.SlotView_t[1].getArrayGroup()->id, 2u);
    EXPECT_EQ(m.Slot_t[1].getArrayGroup()->id, 1u);
}

// Built under an error the map skips its reset but its views already share: using them is safe.
TEST_F(tShadowViews, AMapBuiltUnderAnErrorStillShares) {
    tStatus2 failed;
    makeFailed(failed);
    tSampleViews m(&accessor_, &failed);
    tStatus2 status;
    startLog();
    m.SlotView_t[0].writeField(2, 0xF, &status, true);
    EXPECT_EQ(m.Slot_t[0].getField(0, &status), 0xF000u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(log(), tAccessLog{wr(0x10, 2, 0xF000)});
}

}  // namespace
}  // namespace qxtest
