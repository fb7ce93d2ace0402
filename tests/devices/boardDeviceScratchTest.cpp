// The self tests of the board devices: the walking test of the board-services scratch pad on every
// family, the Quenta-family FPGA scratch test over the Quenta map (also on Malvora) and the Solvander
// FPGA's walking test.
#include "support/tBoardDevice.h"
#include "support/tLoadedModuleTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include <string>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tVirtualFamilyBoard;

class tBoardDeviceScratch : public tLoadedModuleTest {
protected:
    // The writes the log holds at one BAR offset.
    static std::vector<std::uint64_t> writesAt(tBoardDevice& device, const std::vector<qxbench::tAccess>& log,
                                               std::uint64_t offset) {
        auto& board = device.board()->board();
        std::vector<std::uint64_t> values;
        for (const tRegisterAccess& a : accessesIn(log, board.bar().base(), board.barSize()))
            if (a.kind == qxbench::tAccess::kWrite && a.offset == offset && a.width == 4) values.push_back(a.value);
        return values;
    }
    static std::string sourceOf(tBoardFamily family) {
        return std::string("source/qxkavp/kdx3/tDrevok") + qxhw::familyName(family) + "Device";
    }
};

// The 64 values of the walking test, in order.
std::vector<std::uint64_t> walkingValues(std::size_t count = 64) {
    std::vector<std::uint64_t> values;
    for (std::uint32_t i = 0; i < count; ++i)
        values.push_back(i < 32 ? std::uint32_t{1} << i : ~(std::uint32_t{1} << (i - 32)));
    return values;
}

// The board scratch pad takes walking ones, then walking zeros, one 32-bit write each; a bit stuck
// at 0 stops the test at the first value that needs it with -200020 at the family's source.
TEST_F(tBoardDeviceScratch, TheBoardScratchPadWalksSixtyFourValuesAndStopsAtTheFirstMismatch) {
    struct tCase {
        std::uint32_t stuck;
        std::size_t writes;  // 0: all 64, clean
    };
    const tCase cases[] = {{0, 0}, {1u << 0, 1}, {1u << 5, 6}, {1u << 31, 32}};
    const auto scratch = tVirtualFamilyBoard::kdx3Offset(tVirtualFamilyBoard::kBrdServicesScratchPad);
    for (tBoardFamily family : kAllFamilies) {
        tBoardDevice device(family);
        tStatus2 status;
        device.load(status);
        ASSERT_EQ(status.code, 0);
        for (const tCase& c : cases) {
            SCOPED_TRACE(std::string(qxhw::familyName(family)) + " stuck " + std::to_string(c.stuck));
            device.board()->setScratchStuckBits(c.stuck);
            tStatus2 test;
            qxbench::startAccessLog();
            device.testBoardScratchRegister(test);
            const auto writes = writesAt(device, qxbench::stopAccessLog(), scratch);
            if (c.writes == 0) {
                EXPECT_EQ(reportOf(test), (tReport{0, "", 0}));
                EXPECT_EQ(writes, walkingValues());
            } else {
                const std::uint32_t line = family == tBoardFamily::kSolvander ? 188 : 405;
                EXPECT_EQ(reportOf(test), (tReport{-200020, sourceOf(family), line}));
                EXPECT_EQ(writes, walkingValues(c.writes));
            }
        }
    }
}

// The Quenta and Malvora FPGA test: 24 patterns through the Quenta map's 8-bit scratch register at
// 0x0C, each written only when it differs from the shadow (twelve 0x00 first), each read back; a
// stuck bit reports -50152 at the first pattern that needs it. A Malvora board goes through the same
// register of the Quenta map.
TEST_F(tBoardDeviceScratch, TheQuentaFamilyFpgaTestWritesItsPatternsThroughTheQuentaMap) {
    const std::vector<std::uint8_t> written = {0x00, 0x55, 0xAA, 0xFF, 0x00, 0x01, 0x02,
                                               0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    for (tBoardFamily family : {tBoardFamily::kQuenta, tBoardFamily::kMalvora}) {
        SCOPED_TRACE(qxhw::familyName(family));
        tBoardDevice device(family);
        tStatus2 status;
        device.load(status);
        ASSERT_EQ(status.code, 0);
        qxhw::tQuentaFpga& fpga = device.board()->quenta()->fpga();
        const std::size_t before = fpga.writesAt(0x0C).size();
        device.testFpgaScratchRegister(status);
        EXPECT_EQ(reportOf(status), (tReport{0, "", 0}));
        const auto all = fpga.writesAt(0x0C);
        EXPECT_EQ(std::vector<std::uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), written);

        // Bit 0 stuck: 0x55 is the first pattern that needs it.
        device.board()->setFpgaScratchStuckBits(0x01);
        tStatus2 stuck;
        const std::size_t start = fpga.writesAt(0x0C).size();
        device.testFpgaScratchRegister(stuck);
        EXPECT_EQ(reportOf(stuck), (tReport{-50152, sourceOf(family), 478}));
        const auto again = fpga.writesAt(0x0C);
        EXPECT_EQ(again.size() - start, 2u) << "0x00 (the shadow held 0x80), then 0x55";
        EXPECT_EQ(again.back(), 0x55);
    }
}

// The Solvander FPGA test walks the 64 values through the FPGA's 32-bit scratch register (BAR 0x4000C);
// the families without an FPGA test have none.
TEST_F(tBoardDeviceScratch, TheSolvanderFpgaTestWalksTheFpgaScratchRegister) {
    tBoardDevice device(tBoardFamily::kSolvander);
    tStatus2 status;
    device.load(status);
    ASSERT_EQ(status.code, 0);
    qxbench::startAccessLog();
    device.testFpgaScratchRegister(status);
    EXPECT_EQ(reportOf(status), (tReport{0, "", 0}));
    EXPECT_EQ(writesAt(device, qxbench::stopAccessLog(), 0x4000C), walkingValues());
}

// A device constructed but not initialised has no bus: both self tests report -50004 at their
// family's line and touch nothing.
TEST_F(tBoardDeviceScratch, WithoutABusTheSelfTestsAreRefused) {
    struct tCase {
        tBoardFamily family;
        std::uint32_t boardLine, fpgaLine;  // 0: no FPGA test
    };
    const tCase cases[] = {{tBoardFamily::kZenk, 405, 0},
                           {tBoardFamily::kQuenta, 405, 455},
                           {tBoardFamily::kMalvora, 405, 455},
                           {tBoardFamily::kSolvander, 171, 171},
                           {tBoardFamily::kTarvel, 405, 0}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(qxhw::familyName(c.family));
        tBoardDevice device(c.family);
        tStatus2 status;
        device.construct(status);
        ASSERT_EQ(reportOf(status), kClean);
        tStatus2 board, fpga;
        qxbench::startAccessLog();
        device.testBoardScratchRegister(board);
        device.testFpgaScratchRegister(fpga);
        EXPECT_TRUE(qxbench::stopAccessLog().empty());
        EXPECT_EQ(reportOf(board), (tReport{-50004, sourceOf(c.family), c.boardLine}));
        if (c.fpgaLine != 0) EXPECT_EQ(reportOf(fpga), (tReport{-50004, sourceOf(c.family), c.fpgaLine}));
        else EXPECT_EQ(reportOf(fpga), kClean);
    }
}

// The Quenta-family FPGA test without its pattern list: -50352 and no write of the scratch register.
TEST_F(tBoardDeviceScratch, TheQuentaFamilyFpgaTestWithoutItsPatternsWritesNothing) {
    for (tBoardFamily family : {tBoardFamily::kQuenta, tBoardFamily::kMalvora}) {
        SCOPED_TRACE(qxhw::familyName(family));
        tBoardDevice device(family);
        tStatus2 status;
        device.load(status);
        ASSERT_EQ(status.code, 0);
        qxhw::tQuentaFpga& fpga = device.board()->quenta()->fpga();
        const std::size_t before = fpga.writesAt(0x0C).size();
        qxbench::failNthAllocation(1);
        device.testFpgaScratchRegister(status);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(reportOf(status), (tReport{-50352, sourceOf(family), 462}));
        EXPECT_EQ(fpga.writesAt(0x0C).size(), before);
    }
}

}  // namespace
}  // namespace qxtest
