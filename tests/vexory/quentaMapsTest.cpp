// The 8-bit maps tQuenta and tMalvora over the FPGA accessor and the virtual board FPGA on port 1:
// direct field writes, holes, the first flush, reset, strobes and the simulated device's 0xCC.
#include "vexory/tQuentaBoardFixture.h"

#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"

#include "qxkavrlp/vexory/tMalvora.gen.h"
#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"

#include <functional>
#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXORLP100::tMalvora;
using nQXVEXORLP100::tQuenta;
using nQXVEXORLP100::tQuentaFPGARegisterAccessor;

// Tests take a fresh map from quenta() or malvora(), drive its registers and compare three things:
// the transfers that reached the FPGA, the shadows and dirty flags, and the status code. The maps
// work through the accessor that SetUp opens on port 1, so they must go before it does. startLog()
// marks where the compared transfers begin, which keeps set-up traffic out of the expected lists.
class tQuentaMaps : public tQuentaBoardTest {
protected:
    // A derived fixture can pass other FPGA contents, as tMalvoraMap does; otherwise the default
    // ones are used.
    explicit tQuentaMaps(const qxhw::tQuentaFpgaContents& fpga = {}) : tQuentaBoardTest(kBar0, fpga) {}
    void SetUp() override {
        // The base set-up runs first and its tear-down last, so the accessor lives wholly within
        // the base fixture's lifetime.
        tQuentaBoardTest::SetUp();
        tStatus2 status;
        accessor_ = std::make_unique<tQuentaFPGARegisterAccessor>(helper_, 0, &status);
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown,
        // where resetting an empty pointer does nothing.
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        // Maps first, then the accessor they use; its destruction gives port 1 back while the base
        // fixture is still up.
        quenta_.reset();
        malvora_.reset();
        accessor_.reset();
        tQuentaBoardTest::TearDown();
    }
    tQuenta& quenta() {
        // A second call in the same test replaces the map, and references from the first call then
        // dangle.
        quenta_ = std::make_unique<tQuenta>(accessor_.get(), nullptr);
        return *quenta_;
    }
    tMalvora& malvora() {
        malvora_ = std::make_unique<tMalvora>(accessor_.get(), nullptr);
        return *malvora_;
    }
    // Keeps only the transfers to the FPGA, given by its own addresses, such as 0x0C for the
    // scratch register.
    tAccessLog fpgaLog() { return fpgaAccesses(log()); }

    // Declared before the maps, so it would be destroyed after them even without the resets in
    // TearDown.
    std::unique_ptr<tQuentaFPGARegisterAccessor> accessor_;
    std::unique_ptr<tQuenta> quenta_;
    std::unique_ptr<tMalvora> malvora_;
};

class tMalvoraMap : public tQuentaMaps {
protected:
    tMalvoraMap() : tQuentaMaps(qxhw::tQuentaFpgaContents::malvora()) {}
};

TEST_F(tQuentaMaps, DirectRegistersWriteOnlyTheirField) {
    tQuenta& q = quenta();
    fpga_.setReadSide(0x15, 0x05);
    // Address 0x1A has separate write and read sides. The interrupt control row writes 0x08 there,
    // and the interrupt status row after it still reads 0x81.
    fpga_.setReadSide(0x1A, 0x81);
    struct tCase {
        const char* name;
        // The rows share the one map q, so they run in table order against the same FPGA state.
        std::function<std::uint32_t(tStatus2*)> act;
        std::int32_t code;
        tAccessLog accesses;
        std::uint32_t result;
    };
    const tCase cases[] = {
        {"DCM field 5 = 1 writes 0x10 at 0x1C",
         [&](tStatus2* s) {
             q.DcmCtrlStat.writeField(5, 1, s, false);
             return 0u;
         },
         0,
         {wr(0x1C, 1, 0x10)},
         0},
        {"the DCM's whole byte by name",
         [&](tStatus2* s) {
             // Only 0x20 goes out: the 0x10 written by the row before is not remembered or merged
             // in.
             q.DcmCtrlStat.writeRegister(0x20, s);
             return 0u;
         },
         0,
         {wr(0x1C, 1, 0x20)},
         0},
        {"interrupt control field 1 is a hole",
         [&](tStatus2* s) {
             q.InterruptControl.writeField(1, 1, s, false);
             return 0u;
         },
         -50003,
         {},
         0},
        {"interrupt control field 5 is a hole",
         [&](tStatus2* s) {
             q.InterruptControl.writeField(5, 1, s, false);
             return 0u;
         },
         -50003,
         {},
         0},
        {"interrupt control field 3",
         [&](tStatus2* s) {
             q.InterruptControl.writeField(3, 1, s, false);
             return 0u;
         },
         0,
         {wr(0x1A, 1, 0x08)},
         0},
        {"interrupt status: the read side of 0x1A",
         [&](tStatus2* s) { return q.InterruptStatus.readField(1, s) << 4 | q.InterruptStatus.readField(7, s); },
         0,
         {rd(0x1A, 1, 0x81), rd(0x1A, 1, 0x81)},
         0x11},
        {"calibration control read once by name",
         [&](tStatus2* s) { return std::uint32_t{q.CalCtrlStat.readRegister(s)}; },
         0,
         {rd(0x15, 1, 0x05)},
         0x05},
        {"channel order takes five bits",
         [&](tStatus2* s) {
             // The largest value five bits hold is 31, so 32 is refused before any transfer.
             q.AISetChannelOrder.writeField(1, 32, s, false);
             return 0u;
         },
         -50005,
         {},
         0},
        {"field 0 of an 8-bit register takes a byte",
         [&](tStatus2* s) {
             // Field 0 is the whole register, which makes 0xFF its limit; 0x100 is the first value
             // refused.
             q.DcmCtrlStat.writeField(0, 0x100, s, false);
             return 0u;
         },
         -50005,
         {},
         0},
        {"a write-only direct register cannot be read: 0xDEADBEEF's low byte",
         [&](tStatus2* s) { return q.AISetChannelOrder.readField(1, s); },
         -50009,
         {},
         0xEF},
        {"setField on a direct register",
         [&](tStatus2* s) {
             q.AISetChannelOrder.setField(1, 1, s);
             return 0u;
         },
         -50012,
         {},
         0},
        {"sample counts: one byte each",
         [&](tStatus2* s) {
             q.AiHwTimSglPtSampleCount0.writeRegister(0, s);
             q.AiHwTimSglPtSampleCount3.writeField(1, 0xFF, s, true);
             return 0u;
         },
         0,
         {wr(0x20, 1, 0x00), wr(0x23, 1, 0xFF)},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new status per row, since an error left by one row would make the next row's calls do
        // nothing.
        tStatus2 status;
        startLog();
        EXPECT_EQ(c.act(&status), c.result);
        EXPECT_EQ(fpgaLog(), c.accesses);
        EXPECT_EQ(status.getCode(), c.code);
    }
    // The history of 0x1C over the whole table: the two accepted writes, and no trace of the
    // refused 0x100.
    EXPECT_EQ(fpga_.writesAt(0x1C), (std::vector<std::uint8_t>{0x10, 0x20}));
    // Under an error the 8-bit maps answer 0xFF.
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_EQ(q.CalCtrlStat.readRegister(&failed), 0xFF);
    EXPECT_EQ(q.Scratch.readField(1, &failed), 0xFFu);
    // The table got 0xEF and -50009 from this register. Here the incoming error decides first, so
    // the answer is 0xFF.
    EXPECT_EQ(q.AISetChannelOrder.getField(0, &failed), 0xFFu);
    EXPECT_EQ(tQuenta::tScratch::maskFor(1, &failed), 0xFF);
}

// After construction the writable shadowed registers are dirty with 0: the first flush writes 0x00,
// the second nothing; the scratch then round-trips through the FPGA.
TEST_F(tQuentaMaps, FirstFlushScratchAndDates) {
    tStatus2 status;
    startLog();
    tQuenta& q = quenta();
    // Building the map sends nothing; it only marks registers dirty.
    EXPECT_EQ(fpgaLog(), tAccessLog{});
    EXPECT_EQ(dirtyIds(q),
              (std::vector<std::uint32_t>{3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 25, 27, 30, 45, 49}));
    startLog();
    q.Scratch.flush(&status, false);
    q.AITriggerConfigCtrlStat.flush(&status, false);
    // The scratch register is clean since its first flush, so this one sends nothing.
    q.Scratch.flush(&status, false);
    // Changes the shadow and marks it dirty; the 0x13 goes out with the flush on the next line.
    q.AITriggerConfigCtrlStat.setAiTrigSel(0x13, &status);
    q.AITriggerConfigCtrlStat.flush(&status, false);
    q.Scratch.setRegister(0x55, &status);
    q.Scratch.flush(&status, false);
    // Reads 0x0C back into the shadow, so the 0x55 checked below has been through the FPGA.
    q.Scratch.refresh(&status);
    const std::uint32_t year = q.SignatureYear.readField(1, &status);
    const std::uint32_t hour = q.OldCompRevHour.readField(0, &status);
    // Ten calls give seven transfers: the repeated scratch flush and the two set calls stay
    // silent.
    EXPECT_EQ(fpgaLog(), (tAccessLog{wr(0x0C, 1, 0x00), wr(0x10, 1, 0x00), wr(0x10, 1, 0x13), wr(0x0C, 1, 0x55),
                                     rd(0x0C, 1, 0x55), rd(0x00, 1, 0x24), rd(0x0B, 1, 0x08)}));
    EXPECT_EQ(year, 0x24u);
    EXPECT_EQ(hour, 0x08u);
    EXPECT_EQ(q.Scratch.shadow, 0x55);
    EXPECT_EQ(status.getCode(), 0);
}

// Reset keeps the shadows of the registers without reset value (only marks them) and restores the
// others; it never touches the FPGA. The strobe bits 0 and 2 leave the ADC control's shadow after a write.
TEST_F(tQuentaMaps, ResetAndStrobes) {
    tQuenta& q = quenta();
    // Clears the dirty state left by construction, so that the steps below start from a
    // written-out map.
    flushEveryWritable(q);
    tStatus2 status;
    // Three shadows are changed to tell the two kinds of reset apart: the scratch has no reset
    // value and keeps 0x80, while the other two go back to 0x00.
    q.Scratch.setRegister(0x80, &status);
    q.AdcSettingRegByte0.setRegister(0x12, &status);
    q.TempSensorDataHi.setField(1, 0x33, &status);
    startLog();
    q.reset(&status);
    EXPECT_EQ(fpgaLog(), tAccessLog{});
    EXPECT_EQ(q.Scratch.shadow, 0x80);
    EXPECT_EQ(q.AdcSettingRegByte0.shadow, 0x00);
    EXPECT_EQ(q.TempSensorDataHi.shadow, 0x00);
    EXPECT_EQ(q.dirty[tQuenta::kScratch], 1);
    startLog();
    // The register is still marked after the reset, so the kept 0x80 is what gets sent.
    q.Scratch.flush(&status, false);
    q.AdcCtrlStat.setRegister(0x07, &status);
    q.AdcCtrlStat.flush(&status, true);
    EXPECT_EQ(fpgaLog(), (tAccessLog{wr(0x0C, 1, 0x80), wr(0x3E, 1, 0x07)}));
    // The FPGA was sent 0x07, but the strobes 0x01 and 0x04 are then removed from the shadow: 0x07
    // & ~0x05 = 0x02. A later flush therefore does not fire them again.
    EXPECT_EQ(q.AdcCtrlStat.shadow, 0x02);
    q.markDirty(49, &status);
    EXPECT_EQ(status.getCode(), 0);
    q.markDirty(50, &status);
    EXPECT_EQ(status.getCode(), -50003);
}

// A simulated device: the disabled accessor reads 0xCC and drops writes, the strobe still leaves.
TEST_F(tQuentaMaps, SimulatedDeviceReadsCC) {
    // Port 1 is already held by the fixture's accessor_. This one can exist beside it because a
    // disabled accessor reserves nothing.
    tQuentaFPGARegisterAccessor simulated(helper_, 1, nullptr);
    tQuenta q(&simulated, nullptr);
    tStatus2 status;
    startLog();
    // 0xCC is 11001100 in binary. This field lies on clear bits and reads 0; the DCM field on the
    // next line lies on a set bit and reads 1.
    EXPECT_EQ(q.AcquisitionCtrl.readField(2, &status), 0u);
    EXPECT_EQ(q.DcmCtrlStat.readField(8, &status), 1u);
    EXPECT_EQ(q.CalCtrlStat.readRegister(&status), 0xCC);
    q.AdcCtrlStat.setRegister(0x07, &status);
    q.AdcCtrlStat.flush(&status, true);
    q.DcmCtrlStat.writeField(5, 1, &status, false);
    // Compares the whole log, not just the FPGA transfers, so an access to the bridge itself would
    // fail the test too.
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(q.AdcCtrlStat.shadow, 0x02);
    EXPECT_EQ(status.getCode(), 0);
}

// The Malvora map over the same FPGA: its own holes, its reset of the sources and the ADC settings,
// the trigger group of channel 19 and a temperature reading.
TEST_F(tMalvoraMap, HolesResetTriggerAndTemperature) {
    tMalvora& m = malvora();
    tStatus2 status;
    EXPECT_EQ(dirtyIds(m), (std::vector<std::uint32_t>{3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15, 21, 26, 27, 40, 44}));
    startLog();
    m.AiSources.flush(&status, false);
    // The first flush cleared the dirty flag, so only one 0x00 appears in the log.
    m.AiSources.flush(&status, false);
    EXPECT_EQ(fpgaLog(), (tAccessLog{wr(0x16, 1, 0x00)}));

    const struct {
        const char* name;
        // Returns nothing: for a hole only the refusal and the absence of a transfer are checked,
        // not the value read.
        std::function<void(tStatus2*)> act;
    } holes[] = {
        {"DCM field 1", [&](tStatus2* s) { m.DcmCtrlStat.writeField(1, 1, s, false); }},
        {"DCM field 1 read", [&](tStatus2* s) { m.DcmCtrlStat.readField(1, s); }},
        {"interrupt control field 1", [&](tStatus2* s) { m.InterruptControl.writeField(1, 1, s, false); }},
        {"interrupt control field 5", [&](tStatus2* s) { m.InterruptControl.writeField(5, 1, s, false); }},
        {"FIFO field 6", [&](tStatus2* s) { m.AiFifoCtrlStat.readField(6, s); }},
        {"interrupt status field 3", [&](tStatus2* s) { m.InterruptStatus.readField(3, s); }},
    };
    for (const auto& h : holes) {
        SCOPED_TRACE(h.name);
        tStatus2 local;
        startLog();
        h.act(&local);
        EXPECT_EQ(fpgaLog(), tAccessLog{});
        EXPECT_EQ(local.getCode(), -50003);
    }
    // Asking for the mask or offset of a hole is no error: both answer 0 and the status stays 0.
    // Only reading or writing the hole raises -50003.
    EXPECT_EQ(tMalvora::tDcmCtrlStat::maskFor(1, &status), 0);
    EXPECT_EQ(tMalvora::tDcmCtrlStat::offsetFor(1, &status), 0u);
    // This is the bit that tQuenta reaches as field 5 of its DCM register, so field numbers do not
    // carry over between the two maps.
    EXPECT_EQ(tMalvora::tDcmCtrlStat::maskFor(2, &status), 0x10);
    EXPECT_EQ(status.getCode(), 0);

    startLog();
    m.DcmCtrlStat.writeField(2, 1, &status, false);
    m.AITriggerConfigCtrlStat.writeField(2, 4, &status, false);  // channel 19: group 4, channel 3
    // The group written just before comes along from the shadow: 4 << 3 = 0x20, and 0x20 | 3 =
    // 0x23.
    m.AITriggerConfigCtrlStat.writeField(1, 3, &status, false);
    // This and the next line only change shadows, ready for the reset below, so neither shows up
    // among the expected transfers.
    m.AiSources.setRegister(0x12, &status);
    m.AdcSettingsReg0.setRegister(0x12, &status);
    fpga_.setReadSide(0x18, 0x1F);
    fpga_.setReadSide(0x19, 0x34);
    // getField answers from the shadow, so both halves must be refreshed before they are combined.
    m.TempSensorDataHi.refresh(&status);
    m.TempSensorDataLo.refresh(&status);
    // The high field takes just the low four bits of 0x1F, giving 0xF << 8 | 0x34 = 0xF34.
    const std::uint32_t reading =
        m.TempSensorDataHi.getField(1, &status) << 8 | m.TempSensorDataLo.getField(1, &status);
    EXPECT_EQ(fpgaLog(), (tAccessLog{wr(0x1C, 1, 0x10), wr(0x10, 1, 0x20), wr(0x10, 1, 0x23), rd(0x18, 1, 0x1F),
                                     rd(0x19, 1, 0x34)}));
    EXPECT_EQ(reading, 0xF34u);

    m.reset(&status);
    // The sources have no reset value: the shadow keeps 0x12 and stays marked for the next flush,
    // while the ADC setting returns to 0x00.
    EXPECT_EQ(m.AiSources.shadow, 0x12);
    EXPECT_EQ(m.AdcSettingsReg0.shadow, 0x00);
    EXPECT_EQ(m.dirty[tMalvora::kAiSources], 1);
    // This register cannot be read back, so status now holds -50009 and the checks below use
    // statuses of their own.
    m.AdcSettingsReg0.refresh(&status);
    EXPECT_EQ(status.getCode(), -50009);
    tStatus2 local;
    // The signature year accepts a value in its shadow but is not marked dirty by it, and flushing
    // it is refused with -50012.
    m.SignatureYear.setField(1, 0x42, &local);
    EXPECT_EQ(m.SignatureYear.shadow, 0x42);
    EXPECT_EQ(m.dirty[tMalvora::kSignatureYear], 0);
    m.SignatureYear.flush(&local, false);
    EXPECT_EQ(local.getCode(), -50012);
    tStatus2 id;
    // The map has 45 identifiers, so 44 is the last one accepted.
    m.markDirty(44, &id);
    EXPECT_EQ(id.getCode(), 0);
    m.markDirty(45, &id);
    EXPECT_EQ(id.getCode(), -50003);
}

// Both maps over one accessor, each with its own shadows: the Malvora map writes the sources at 0x16
// while the Quenta map's calibration source register at that address keeps its own shadow.
TEST_F(tMalvoraMap, BesideTheQuentaMapOverOneAccessor) {
    // Each helper fills its own member, so both maps are alive at once over accessor_.
    tQuenta& q = quenta();
    tMalvora& m = malvora();
    tStatus2 status;
    m.AiSources.writeField(1, 6, &status, false);
    // A write through one map does not reach the other's shadow, which still holds its initial
    // 0x00.
    EXPECT_EQ(q.CalSourceSel.shadow, 0x00);
    EXPECT_EQ(m.AiSources.shadow, 0x06);
    EXPECT_EQ(q.CalSourceSel.readField(0, &status), 0x06u);  // the FPGA's byte, read through the Quenta map
    // One write in all: building the Quenta map and reading through it sent nothing to this
    // address.
    EXPECT_EQ(fpga_.writesAt(0x16), std::vector<std::uint8_t>{0x06});
    EXPECT_EQ(status.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
