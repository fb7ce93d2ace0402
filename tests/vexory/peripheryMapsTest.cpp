// The filter and power-supply maps over a plain window (nothing builds them on a board), and the
// identifier bound of every board FPGA map.
#include "vexory/tBoardFpgaFixture.h"

#include "support/flushEveryWritable.h"

#include "qxkavrlp/vexory/tDirectDataRegMap.gen.h"
#include "qxkavrlp/vexory/tFlashControlRegMap.gen.h"
#include "qxkavrlp/vexory/tFpgaHealthMonitorRegMap.gen.h"
#include "qxkavrlp/vexory/tHandlePxieClk100PassFets.gen.h"
#include "qxkavrlp/vexory/tIIR_FilterRegMap.gen.h"
#include "qxkavrlp/vexory/tMalvora.gen.h"
#include "qxkavrlp/vexory/tPowerSupplyHandlersRegMap.gen.h"
#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"
#include "qxkavrlp/vexory/tQxCommonRegMap.gen.h"
#include "qxkavrlp/vexory/tQxCommonRegs.gen.h"
#include "qxkavrlp/vexory/tSolvanderKmioRegMap.gen.h"
#include "qxkavrlp/vexory/tTarvel.gen.h"
#include "qxkavrlp/vexory/tTempSensorInterfaceRegMap.gen.h"

#include <functional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using namespace nQXVEXORLP100;

// Two tests share this fixture. The first runs a table of small actions against freshly built
// filter and power-supply maps and compares the returned value, the logged window accesses and the
// status code with the row. The second builds thirteen maps, walks them through their common base
// and checks where the identifier range ends. Both work on the fixture's accessor_, except that
// the two 8-bit maps in the second test take a simulated accessor of their own.
class tPeripheryMaps : public tBoardFpgaTest {
protected:
    // A plain window of 0x100 bytes; the maps are placed at base 0x40 in it.
    tPeripheryMaps() : tBoardFpgaTest(0x100, 0, 0x100, 0) {}
};

TEST_F(tPeripheryMaps, FilterAndPowerSupplyFields) {
    struct tCase {
        const char* name;
        // Runs on maps built for that row alone. The value it returns is compared with result;
        // rows that only write return 0.
        std::function<std::uint32_t(tIIR_FilterRegMap&, tPowerSupplyHandlersRegMap&, tStatus2*)> act;
        std::int32_t code;
        // The expected accesses in order. An empty list means the call was refused or answered
        // from a shadow before it reached the window.
        tAccessLog accesses;
        std::uint32_t result;
    };
    const tCase cases[] = {
        {"coefficients-to-write field 5 takes 0 to 31",
         [](auto& f, auto&, tStatus2* s) {
             // Field 5 starts at bit 16, so 31 goes out as 0x001F0000. The 32 on the next line
             // needs a sixth bit: it is refused with -50005 and leaves the shadow at 31.
             f.IIR_FilterCoefsToWrite.writeField(5, 31, s, false);
             f.IIR_FilterCoefsToWrite.writeField(5, 32, s, false);
             // The status already holds -50005 here, so the shadow is read with a null status to
             // keep that error out of the answer.
             return f.IIR_FilterCoefsToWrite.getField(5, nullptr);
         },
         -50005,
         {wr(0x40, 4, 0x001F0000)},
         31},
        {"fields 3 and 4 are holes",
         [](auto& f, auto&, tStatus2* s) {
             // A hole is refused even for the value 0, and reading one gives all ones with a null
             // status too.
             f.IIR_FilterCoefsToWrite.setField(3, 0, s);
             return f.IIR_FilterCoefsToWrite.getField(4, nullptr);
         },
         -50003,
         {},
         0xFFFFFFFF},
        {"the strobe of field 1 is sent once",
         [](auto& f, auto&, tStatus2* s) {
             f.IIR_FilterCoefsToWrite.writeField(5, 2, s, false);
             // The write carries field 5 along from the shadow: 0x00020000 | 1 = 0x00020001. Bit 0
             // then leaves the shadow, so the flush that follows has nothing to send.
             f.IIR_FilterCoefsToWrite.writeField(1, 1, s, false);
             f.IIR_FilterCoefsToWrite.flush(s, false);
             // Field 1 reads back 0 and field 5 reads 2, so the result is 0 << 8 | 2 = 2.
             return f.IIR_FilterCoefsToWrite.getField(1, s) << 8 | f.IIR_FilterCoefsToWrite.getField(5, s);
         },
         0,
         {wr(0x40, 4, 0x00020000), wr(0x40, 4, 0x00020001)},
         2},
        {"filter registers answer from their shadows",
         [](auto& f, auto&, tStatus2* s) {
             // The value is set but not flushed, and readField still returns it. The setup time
             // adds 0, so the sum stays 0xABCD and the log stays empty.
             f.IIR_FilterCoef.setField(1, 0xABCD, s);
             return f.IIR_FilterCoef.readField(1, s) + f.IIR_FilterSetupTime.readField(0, s);
         },
         0,
         {},
         0xABCD},
        {"power control field 2 writes 0x2 alone",
         [](auto&, auto& p, tStatus2* s) {
             p.PowerSupplyControlReg.writeField(2, 1, s, false);
             return 0u;
         },
         0,
         {wr(0x40, 4, 0x2)},
         0},
        {"power control field 2 takes one bit",
         [](auto&, auto& p, tStatus2* s) {
             p.PowerSupplyControlReg.writeField(2, 2, s, false);
             return 0u;
         },
         -50005,
         {},
         0},
        {"power control cannot be read",
         [](auto&, auto& p, tStatus2* s) { return p.PowerSupplyControlReg.getField(1, s); },
         -50009,
         {},
         0xDEADBEEF},
        {"power control has no shadow to set",
         [](auto&, auto& p, tStatus2* s) {
             // This register is written directly and keeps no copy, so a value that would wait for
             // a flush is refused with -50012.
             p.PowerSupplyControlReg.setField(1, 1, s);
             return 0u;
         },
         -50012,
         {},
         0},
        {"power error reads the whole word",
         [](auto&, auto& p, tStatus2* s) { return p.PowerErrorReg.readField(1, s); },
         0,
         {rd(0x40, 4, 0x8000000F)},
         0x8000000F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New maps for each row keep one row's shadows and dirty flags out of the next.
        tIIR_FilterRegMap filter(nullptr);
        filter.initialize(&accessor_, 0x40, nullptr);
        tPowerSupplyHandlersRegMap power(&accessor_, nullptr);
        power.initialize(&accessor_, 0x40, nullptr);
        // Construction leaves writable registers dirty, so they are flushed before startLog() to
        // stay out of the row's log. The poke has to come after this, because a filter register
        // also lies at 0x40.
        flushEveryWritable(filter);
        bar_.poke32(0x40, 0x8000000F);  // what the power-supply error register reads
        tStatus2 status;
        startLog();
        EXPECT_EQ(c.act(filter, power, &status), c.result);
        EXPECT_EQ(log(), c.accesses);
        EXPECT_EQ(status.getCode(), c.code);
    }
}

// markDirty takes identifiers below the map's count (after the 25-bit mask) and refuses the count.
TEST_F(tPeripheryMaps, MarkDirtyStopsAtEachMapsCount) {
    // The second argument 1 makes the accessor a simulated one, which needs no helper. It is
    // declared before the two maps that use it and so outlives them.
    tQuentaFPGARegisterAccessor simulated(nullptr, 1, nullptr);
    tQuenta quenta(&simulated, nullptr);
    tMalvora malvora(&simulated, nullptr);
    tQxCommonRegMap common(&accessor_, nullptr);
    tSolvanderKmioRegMap kmio(&accessor_, nullptr);
    tTarvel tarvel(&accessor_, nullptr);
    tDirectDataRegMap directData(&accessor_, nullptr);
    tQxCommonRegs commonRegs(&accessor_, nullptr);
    tFlashControlRegMap flash(&accessor_, nullptr);
    tHandlePxieClk100PassFets fets(&accessor_, nullptr);
    tFpgaHealthMonitorRegMap health(&accessor_, nullptr);
    tTempSensorInterfaceRegMap temperature(&accessor_, nullptr);
    tIIR_FilterRegMap filter(&accessor_, nullptr);
    tPowerSupplyHandlersRegMap power(&accessor_, nullptr);
    const struct {
        const char* name;
        // The maps have unrelated types; the base pointer lets one loop check them all.
        nQXKDX3100::nRegisterMap::tMapCoreBase* map;
        std::uint32_t count;
    } maps[] = {{"tQuenta", &quenta, 50},
                {"tMalvora", &malvora, 45},
                {"tQxCommonRegMap", &common, 4},
                {"tSolvanderKmioRegMap", &kmio, 20},
                {"tTarvel", &tarvel, 166},
                {"tDirectDataRegMap", &directData, 1},
                {"tQxCommonRegs", &commonRegs, 4},
                {"tFlashControlRegMap", &flash, 1},
                {"tHandlePxieClk100PassFets", &fets, 2},
                {"tFpgaHealthMonitorRegMap", &health, 1},
                {"tTempSensorInterfaceRegMap", &temperature, 6},
                {"tIIR_FilterRegMap", &filter, 3},
                {"tPowerSupplyHandlersRegMap", &power, 2}};
    for (const auto& m : maps) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.map->registerCount(), m.count);
        tStatus2 status;
        m.map->markDirty(m.count - 1, &status);
        // For tQuenta this is 0x2000031, which the mask turns into 0x31 = 49, the last identifier,
        // so it is accepted.
        m.map->markDirty(0x2000000 + m.count - 1, &status);  // the mask keeps the low 25 bits
        // Checked before the refusal below, so that the -50003 can only come from passing the
        // count itself.
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_TRUE(m.map->isDirty(m.count - 1));
        m.map->markDirty(m.count, &status);
        EXPECT_EQ(status.getCode(), -50003);
        // The next line follows this pointer, so a null one ends the test here.
        ASSERT_NE(status.description, nullptr);
        // The error names the source file of the map that raised it, so the row's name serves both
        // as trace label and as expected file name.
        EXPECT_EQ(std::string(status.description->getFileName()), std::string("qxkavrlp/vexory/") + m.name);
    }
}

}  // namespace
}  // namespace qxtest
