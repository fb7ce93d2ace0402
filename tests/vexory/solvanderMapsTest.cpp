// The Solvander FPGA through its composite map over the virtual board's FPGA window: where each
// sub-map lands, what construction leaves, the acquisition block's strobes and interrupt words, and
// the board-management maps' fields.
#include "vexory/tBoardFpgaFixture.h"

#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"

#include "qxkavrlp/vexory/tSolvanderFpgaRegMap.gen.h"

#include <qx/hw/solvanderFpga.h>

#include <functional>
#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXORLP100::tSolvanderFpgaRegMap;
using nQXVEXORLP100::tSolvanderKmioRegMap;
using qxhw::tSolvanderFpga;

// The virtual FPGA and the register map meet in the same BAR memory: fpga_ sits behind bar_, and
// map_ reaches it through accessor_. The map is built on demand by build() and not in the
// constructor, so a test can log the construction itself or hand it a failed status.
class tSolvanderMaps : public tBoardFpgaTest {
protected:
    tSolvanderMaps()
        : tBoardFpgaTest(0x60000, tSolvanderFpga::kWindowOffset, tSolvanderFpga::kWindowSize, 0), fpga_(bar_) {}

    // The new map is constructed before the assignment destroys the old one, so a reference kept
    // from an earlier build() dangles after the next call. A test that builds in a loop has to
    // take the returned reference afresh each time.
    tSolvanderFpgaRegMap& build(tStatus2* status = nullptr) {
        map_ = std::make_unique<tSolvanderFpgaRegMap>(&accessor_, status);
        return *map_;
    }
    // Without the reset the map would live until the fixture's destructor, which runs after the
    // teardown of the leak-checking base.
    void TearDown() override {
        map_.reset();
        tBoardFpgaTest::TearDown();
    }
    // Flushes what construction left dirty, so that a log started afterwards holds only the test's
    // own accesses. The argument order is visible in the log: the first-flush test expects 0x200
    // after the whole acquisition block because the health monitor is passed after it.
    void settle() {
        flushEveryWritable(map_->QxCommonRegMap, map_->FlashControlRegMap, map_->HandlePxieClk100PassFets,
                           map_->SolvanderKmioRegMap, map_->FpgaHealthMonitorRegMap, map_->TempSensorInterfaceRegMap);
    }

    tSolvanderFpga fpga_;
    std::unique_ptr<tSolvanderFpgaRegMap> map_;
};

TEST_F(tSolvanderMaps, EachSubMapLandsAtItsBase) {
    tSolvanderFpgaRegMap& m = build();
    // Needed before the rows run, and also the source of the leading 0 in both writesAt() checks
    // at the end.
    settle();
    // The read side is separate from what is written: the rows write 2 to 0x100, yet reading that
    // address still gives the 1 set here.
    fpga_.setReadSide(0x100, 0x1);
    fpga_.setReadSide(0x210, 0x2A5);
    fpga_.setReadSide(0x200, 0x00120034);
    struct tCase {
        const char* name;
        std::function<void(tStatus2*)> act;
        tRegisterAccess access;
    };
    // Each row performs one register action and names the single access it may cause, in window
    // offsets. The written words show the field positions: field 2 of the pass FETs with value 1
    // gives 2 (bit 1), field 3 of a temperature control gives 4 (bit 2). Array elements are four
    // bytes apart, so control 2 is at 0x210 + 2 * 4 = 0x218.
    const tCase cases[] = {
        {"common: signature", [&](tStatus2* s) { m.QxCommonRegMap.SignatureReg.refresh(s); },
         rd(0x000, 4, 0x20245A0C)},
        {"flash control",
         [&](tStatus2* s) { m.FlashControlRegMap.FlashControlAndStatusReg.writeField(1, 1, s, false); },
         wr(0x010, 4, 1)},
        {"pass FETs, write side",
         [&](tStatus2* s) { m.HandlePxieClk100PassFets.HandlePxieClk100PassFetsReg.writeField(2, 1, s, false); },
         wr(0x100, 4, 2)},
        {"pass FETs, read side",
         [&](tStatus2* s) { m.HandlePxieClk100PassFets.PXIeClk100PassFetsStatusReg.refresh(s); }, rd(0x100, 4, 1)},
        {"acquisition block",
         [&](tStatus2* s) { m.SolvanderKmioRegMap.AiSetChannelOrder.writeField(1, 5, s, false); }, wr(0x1000, 4, 5)},
        {"health monitor", [&](tStatus2* s) { m.FpgaHealthMonitorRegMap.FpgaHealthMonitorReg.refresh(s); },
         rd(0x200, 4, 0x00120034)},
        {"temperature sensor 0", [&](tStatus2* s) { m.TempSensorInterfaceRegMap.TempSensorStatus_i_t[0].refresh(s); },
         rd(0x210, 4, 0x2A5)},
        {"temperature control 2",
         [&](tStatus2* s) { m.TempSensorInterfaceRegMap.TempSensorControl_i_t[2].writeField(3, 1, s, false); },
         wr(0x218, 4, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        startLog();
        c.act(&status);
        EXPECT_EQ(log(), (tAccessLog{c.access}));
        EXPECT_EQ(status.getCode(), 0);
    }
    // The 0 comes from settle() and the 2 from the write-side row; the read-side row at the same
    // address adds no entry.
    EXPECT_EQ(fpga_.writesAt(0x100), (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(fpga_.writesAt(0x218), (std::vector<std::uint32_t>{0, 4}));
    // getField answers from the shadow that the refresh in the table filled, and it accepts a null
    // status.
    EXPECT_EQ(m.TempSensorInterfaceRegMap.TempSensorStatus_i_t[0].getField(1, nullptr), 0x2A5u);
}

// Construction writes nothing; then each writable register is dirty with shadow 0, so the first
// non-forced flush writes 0 once and the second writes nothing. Destruction issues no access.
TEST_F(tSolvanderMaps, FirstFlushAfterConstructionWritesEveryWritableRegisterOnce) {
    tStatus2 status;
    startLog();
    build(&status);
    EXPECT_EQ(log(), tAccessLog{});
    // log() stops the recording, so each stretch to be observed needs its own startLog().
    startLog();
    settle();
    // If the first flush left a register dirty, its write would appear a second time in the list
    // below.
    settle();
    // The order is that of the maps in settle(), not of the addresses. Registers that are only
    // read, such as the signature at 0x000, do not appear.
    const tAccessLog expected{
        wr(0x00C, 4, 0),  // scratch
        wr(0x010, 4, 0),  // flash control
        wr(0x100, 4, 0),  // pass FETs
        wr(0x1000, 4, 0), wr(0x1004, 4, 0), wr(0x1008, 4, 0), wr(0x100C, 4, 0), wr(0x1010, 4, 0),
        wr(0x1014, 4, 0), wr(0x1018, 4, 0), wr(0x1020, 4, 0), wr(0x1024, 4, 0), wr(0x1044, 4, 0),
        wr(0x1048, 4, 0), wr(0x1070, 4, 0), wr(0x1074, 4, 0),  // acquisition block
        wr(0x200, 4, 0),                                       // health monitor
        wr(0x210, 4, 0),  wr(0x214, 4, 0),  wr(0x218, 4, 0),   // temperature control
    };
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(status.getCode(), 0);
    startLog();
    // Released here and not left to TearDown, so that the log covers the destructor.
    map_.reset();
    EXPECT_EQ(log(), tAccessLog{});
}

// With a failed status the outer map still stores its accessor, but the sub-maps keep null
// accessors and empty register tables. Nothing is marked dirty either, and the incoming code is
// not replaced.
TEST_F(tSolvanderMaps, ConstructionUnderAnErrorBuildsTheSubMapsWithoutAttachingThem) {
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    tSolvanderFpgaRegMap& m = build(&failed);
    EXPECT_EQ(failed.getCode(), kIncomingError);
    EXPECT_EQ(m.accessor, &accessor_);
    EXPECT_EQ(m.QxCommonRegMap.accessor, nullptr);
    EXPECT_EQ(m.SolvanderKmioRegMap.accessor, nullptr);
    EXPECT_EQ(m.TempSensorInterfaceRegMap.reg[0], nullptr);
    EXPECT_EQ(dirtyIds(m.SolvanderKmioRegMap), std::vector<std::uint32_t>{});
    // The log has been running since before build(), so the check after this line covers both
    // construction and destruction of the unattached map.
    map_.reset();
    EXPECT_EQ(log(), tAccessLog{});
}

// Every strobe register set to all ones writes all ones once and keeps only its level bits.
TEST_F(tSolvanderMaps, AcquisitionStrobesKeepTheirMasks) {
    tSolvanderKmioRegMap& k = build().SolvanderKmioRegMap;
    settle();
    // A bit that is 0 in kept is a strobe: it goes out with the write and is then cleared from the
    // shadow. For kAcquisitionCtrl the complement of 0xDEFFAEEE is 0x21005111, so bits 0, 4, 8,
    // 12, 14, 24 and 29 are strobes and the rest are levels.
    const struct {
        std::uint32_t id;
        std::uint32_t offset;
        std::uint32_t kept;
    } cases[] = {{tSolvanderKmioRegMap::kAiClearChannelOrder, 0x1008, 0xFFFFFFFE},
                 {tSolvanderKmioRegMap::kAcquisitionCtrl, 0x1010, 0xDEFFAEEE},
                 {tSolvanderKmioRegMap::kInterruptRegister, 0x1014, 0xFFFF8888},
                 {tSolvanderKmioRegMap::kAcquisitionEnable, 0x1018, 0xFFFFFFFE},
                 {tSolvanderKmioRegMap::kCalCtrl, 0x1020, 0xFFFFFFF0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        tStatus2 status;
        startLog();
        // Field 0 covers the whole register. setField changes only the shadow and marks it dirty;
        // the unforced flush then sends it.
        k.reg[c.id]->setField(0, 0xFFFFFFFF, &status);
        k.reg[c.id]->flush(&status, false);
        EXPECT_EQ(log(), (tAccessLog{wr(c.offset, 4, 0xFFFFFFFF)}));
        EXPECT_EQ(k.reg[c.id]->getField(0, &status), c.kept);
        // Clearing the strobe bits after the write must not count as a change, or the next flush
        // would send the level bits again.
        EXPECT_EQ(k.dirty[c.id], 0);
        EXPECT_EQ(status.getCode(), 0);
    }
}

// The FIFO interrupt: enabling sets bit 9 and then the acquisition enable, disabling acknowledges (bit
// 8) and then switches it off (bit 10); the strobes leave nothing behind in the shadows.
TEST_F(tSolvanderMaps, InterruptWordsOfTheFifo) {
    tSolvanderKmioRegMap& k = build().SolvanderKmioRegMap;
    settle();
    tStatus2 status;
    startLog();
    // In this register field n is bit n - 1 for the three fields used: 10 gives 0x200, 9 gives
    // 0x100 and 11 gives 0x400. If the strobes stayed in the shadow, the second word would be
    // 0x300 and the third 0x700.
    k.InterruptRegister.setField(10, 1, &status);
    k.InterruptRegister.flush(&status, false);
    k.AcquisitionEnable.setAcqEnable(1, &status);
    k.AcquisitionEnable.flush(&status, false);
    k.InterruptRegister.setField(9, 1, &status);
    k.InterruptRegister.flush(&status, false);
    k.InterruptRegister.setField(11, 1, &status);
    k.InterruptRegister.flush(&status, false);
    EXPECT_EQ(log(),
              (tAccessLog{wr(0x1014, 4, 0x200), wr(0x1018, 4, 0x1), wr(0x1014, 4, 0x100), wr(0x1014, 4, 0x400)}));
    EXPECT_EQ(fpga_.writesAt(0x1014), (std::vector<std::uint32_t>{0, 0x200, 0x100, 0x400}));
    EXPECT_EQ(status.getCode(), 0);
}

// Channel and gain through the typed setters, forced; the read side of 0x1004 is the FPGA's own.
TEST_F(tSolvanderMaps, TypedSettersAndTheTwoSidesOfOneAddress) {
    tSolvanderKmioRegMap& k = build().SolvanderKmioRegMap;
    settle();
    fpga_.setReadSide(0x1004, 0x00030002);
    tStatus2 status;
    startLog();
    // The typed setter masks its argument without an error: 0x23 is 100011 in binary, and the low
    // five bits leave 3. setField, in contrast, refuses a value that is too wide with -50005.
    k.AiSetChannelOrder.setAiChannel(0x23, &status);  // five bits: channel 3
    k.AiSetChannelOrder.flush(&status, true);
    k.AiChanConfigCtrl.setAiGain(nQXVEXORLP100::nSolvanderKmioRegMap::tInputRange_t{2}, &status);
    k.AiChanConfigCtrl.flush(&status, true);
    k.CalSourceSel.setCalMuxSel(nQXVEXORLP100::nSolvanderKmioRegMap::tCalSource_t{9}, &status);
    k.CalSourceSel.flush(&status, false);
    // Field 4 lies in the upper half of the word, so 0x00030002 yields 3.
    const std::uint32_t stat = k.AiChanConfigStat.readField(4, &status);
    EXPECT_EQ(log(), (tAccessLog{wr(0x1000, 4, 3), wr(0x1004, 4, 2), wr(0x1024, 4, 9), rd(0x1004, 4, 0x00030002)}));
    EXPECT_EQ(stat, 3u);
    // Reading the status register at 0x1004 leaves the shadow of the control register at the same
    // address alone.
    EXPECT_EQ(k.AiChanConfigCtrl.shadow, 2u);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tSolvanderMaps, CommonRegistersReadTheFpgaAndScratchRoundTrips) {
    tSolvanderFpgaRegMap& m = build();
    tStatus2 status;
    startLog();
    // There is no settle() here: writeField sends its own register at once, and the other dirty
    // registers stay unsent, so the log holds just this write.
    m.QxCommonRegMap.ScratchReg.writeField(0, 0xA5A55A5A, &status, false);
    const std::uint32_t back = m.QxCommonRegMap.ScratchReg.readField(1, &status);
    const std::uint32_t revision = m.QxCommonRegMap.RevisionReg.readField(1, &status);
    const std::uint32_t oldest = m.QxCommonRegMap.OldestCompatibleRevisionReg.readField(0, &status);
    EXPECT_EQ(log(), (tAccessLog{wr(0xC, 4, 0xA5A55A5A), rd(0xC, 4, 0xA5A55A5A), rd(0x4, 4, 0x24031512),
                                 rd(0x8, 4, 0x23110108)}));
    EXPECT_EQ(back, 0xA5A55A5Au);
    EXPECT_EQ(revision, 0x24031512u);
    EXPECT_EQ(oldest, 0x23110108u);
    // Under an error the read-only shadows become all ones, without a read; the scratch keeps its word.
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    m.QxCommonRegMap.RevisionReg.refresh(&failed);
    m.QxCommonRegMap.ScratchReg.refresh(&failed);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(m.QxCommonRegMap.RevisionReg.shadow, 0xFFFFFFFFu);
    EXPECT_EQ(m.QxCommonRegMap.ScratchReg.shadow, 0xA5A55A5Au);
    EXPECT_EQ(m.QxCommonRegMap.RevisionReg.readField(1, &failed), 0xFFFFFFFFu);
}

// The board-management maps' fields, strobes and two-sided addresses, each case on a fresh map.
TEST_F(tSolvanderMaps, BoardManagementFields) {
    // Set once for all rows, since fpga_ outlives each map. 0x7FF fills the ten bits of field 1
    // (0x3FF) and also sets bit 10, the flag in field 2.
    fpga_.setReadSide(0x210, 0x7FF);
    fpga_.setReadSide(0x100, 0x1);
    using M = tSolvanderFpgaRegMap;
    // act returns one word so that a row can check a shadow, a field or a dirty flag along with
    // the status. Code -50005 marks a value too wide for its field, and -50003 a field that does
    // not exist.
    struct tCase {
        const char* name;
        std::function<std::uint32_t(M&, tStatus2*)> act;
        std::int32_t code;
        tAccessLog accesses;
        std::uint32_t result;
    };
    const tCase cases[] = {
        {"health strobe bit 24 is sent once and leaves the shadow",
         [](M& m, tStatus2* s) {
             // The write already sent the strobe and left the register clean, so the flush after
             // it adds no access.
             auto& health = m.FpgaHealthMonitorRegMap.FpgaHealthMonitorReg;
             health.writeField(4, 1, s, false);
             health.flush(s, false);
             return health.getField(4, s);
         },
         0,
         {wr(0x200, 4, 0x01000000)},
         0},
        {"health field 7 is a level",
         [](M& m, tStatus2* s) {
             auto& health = m.FpgaHealthMonitorRegMap.FpgaHealthMonitorReg;
             health.writeField(7, 1, s, false);
             return health.getField(7, s);
         },
         0,
         {wr(0x200, 4, 0x10000000)},
         1},
        {"health field 1 takes 16 bits",
         [](M& m, tStatus2* s) {
             // The refused 0x10000 leaves the earlier 0xFFFF in place. The shadow is read directly
             // because the status has failed by then.
             auto& health = m.FpgaHealthMonitorRegMap.FpgaHealthMonitorReg;
             health.setField(1, 0xFFFF, s);
             health.setField(1, 0x10000, s);
             return health.shadow;
         },
         -50005,
         {},
         0xFFFF},
        {"health field 2 takes 7 bits",
         [](M& m, tStatus2* s) {
             // The result is fetched with a null status, as s already carries -50005 from the
             // refused 0x80.
             auto& health = m.FpgaHealthMonitorRegMap.FpgaHealthMonitorReg;
             health.setField(2, 0x7F, s);
             health.setField(2, 0x80, s);
             return health.getField(2, nullptr);
         },
         -50005,
         {},
         0x7F},
        {"health field 3 is a hole",
         [](M& m, tStatus2* s) {
             // Even a value of 0 is refused, since the field number is what fails. Reading the
             // hole at field 6 in the next row gives all ones without touching the bus.
             m.FpgaHealthMonitorRegMap.FpgaHealthMonitorReg.setField(3, 0, s);
             return 0u;
         },
         -50003,
         {},
         0},
        {"health field 6 is a hole",
         [](M& m, tStatus2* s) { return m.FpgaHealthMonitorRegMap.FpgaHealthMonitorReg.readField(6, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"temperature reading: 10 bits and the flag",
         [](M& m, tStatus2* s) {
             auto& status0 = m.TempSensorInterfaceRegMap.TempSensorStatus_i_t[0];
             return status0.readField(1, s) << 4 | status0.getField(2, s);
         },
         0,
         {rd(0x210, 4, 0x7FF)},
         0x3FF1},
        {"temperature status: setField changes only the shadow",
         [](M& m, tStatus2* s) {
             // The dirty flag is folded in at bit 16, so a register wrongly marked dirty would
             // give 0x103FF and not 0x3FF.
             auto& status1 = m.TempSensorInterfaceRegMap.TempSensorStatus_i_t[1];
             status1.setField(1, 0x3FF, s);
             status1.setField(1, 0x400, s);
             return status1.shadow | std::uint32_t{m.TempSensorInterfaceRegMap.dirty[4]} << 16;
         },
         -50005,
         {},
         0x3FF},
        {"pass FETs: the write side answers from its shadow",
         [](M& m, tStatus2* s) {
             // A bus read at 0x100 would return the 1 set above; the result 2 and the empty log
             // show that the answer comes from the shadow.
             m.HandlePxieClk100PassFets.HandlePxieClk100PassFetsReg.setField(2, 1, s);
             return m.HandlePxieClk100PassFets.HandlePxieClk100PassFetsReg.readField(0, s);
         },
         0,
         {},
         2},
        {"pass FETs: the read side reads 0x100",
         [](M& m, tStatus2* s) { return m.HandlePxieClk100PassFets.PXIeClk100PassFetsStatusReg.readField(1, s); },
         0,
         {rd(0x100, 4, 1)},
         1},
        {"flash control takes one bit",
         [](M& m, tStatus2* s) {
             // The refused write must not mark the register dirty, or a later flush would send it.
             m.FlashControlRegMap.FlashControlAndStatusReg.writeField(1, 2, s, false);
             return std::uint32_t{m.FlashControlRegMap.dirty[0]};
         },
         -50005,
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new map, so the shadows, dirty flags and errors of one row cannot
        // reach the next.
        M& m = build();
        settle();
        tStatus2 status;
        startLog();
        // This check comes first because it runs the action whose log and status the next two
        // examine.
        EXPECT_EQ(c.act(m, &status), c.result);
        EXPECT_EQ(log(), c.accesses);
        EXPECT_EQ(status.getCode(), c.code);
    }
}

}  // namespace
}  // namespace qxtest
