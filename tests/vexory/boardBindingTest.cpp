// The FPGA access of a bound board, built as board composition builds it: the Quenta accessor over
// the bus's configuration-port helper, and the Solvander composite over the FPGA window of the BAR
// the bus mapped through the device handle.
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"

#include "qxkavrlp/vexory/tMalvora.gen.h"
#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"
#include "qxkavrlp/vexory/tSolvanderFpgaRegMap.gen.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"

#include <qx/hw/tVirtualFpgaBoards.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using namespace nQXVEXORLP100;

// Each test binds a bus to a virtual board, builds an accessor and register maps on it in an inner
// block, and checks values at both ends: through the maps and in the virtual FPGA's own record.
// The accessor borrows what the bus owns, so the block must close before the bus is deleted, and
// the layout list must outlast both.
class tBoundFpga : public tLeakCheckedTest {
protected:
    // The layout list lives as long as the bus.
    static nQXKDX3100::tDrevokKDX3Bus* bind(qxhw::tVirtualKDX3Board& board,
                                            const nQXKDX3100::tKDX3LayoutDescriptor& layout,
                                            nQXKDX3100::tDrevokKDX3Bus::tLayouts& layouts, tStatus2& status) {
        // Makes room for one entry, then stores the descriptor's address in it; the descriptor
        // itself is not copied, so it has to outlive the bus as well.
        layouts._insert(0, 1);
        layouts.data()[0] = &layout;
        // The caller owns the returned bus and deletes it; construction errors come back in
        // status, which each test checks before using the pointer.
        return new (status) nQXKDX3100::tDrevokKDX3Bus(0, board.node(), &layouts, nQXVUX100::tGUID(), status);
    }
};

TEST_F(tBoundFpga, QuentaAndMalvoraMapsOverTheBussConfigurationPort) {
    qxhw::tVirtualQuentaBoard quenta(qxhw::tQuentaFpgaContents::malvora());
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
    tStatus2 status;
    nQXKDX3100::tDrevokKDX3Bus* bus = bind(quenta.board(), nQXKDX3100::kKDX3Layout, layouts, status);
    ASSERT_EQ(status.getCode(), 0);
    {
        tQuentaFPGARegisterAccessor accessor(bus->getConfigPortHelper(), bus->isSimulated(), &status);
        tQuenta q(&accessor, &status);
        tMalvora m(&accessor, &status);
        ASSERT_EQ(status.getCode(), 0);
        // Port window 1 is open only during the accessor's lifetime here; the check after the
        // block expects it closed again.
        EXPECT_TRUE(quenta.ports().windowEnabled(1));
        EXPECT_EQ(q.RevisionYear.readField(1, &status), 0x24u);
        EXPECT_EQ(m.OldCompRevMonth.readField(1, &status), 0x11u);
        // Both maps share one accessor, so 0x3C written through one map's Scratch must read back
        // through the other's.
        q.Scratch.writeField(1, 0x3C, &status, false);
        EXPECT_EQ(m.Scratch.readField(1, &status), 0x3Cu);
        m.AiSources.writeField(1, 6, &status, false);
        // The whole list is compared: exactly one byte, 0x06, may have reached offset 0x16.
        EXPECT_EQ(quenta.fpga().writesAt(0x16), std::vector<std::uint8_t>{0x06});
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(quenta.fpga().lostTransfers(), 0u);
    }
    EXPECT_FALSE(quenta.ports().windowEnabled(1));
    delete bus;
}

TEST_F(tBoundFpga, SolvanderCompositeOverTheMappedBar) {
    qxhw::tVirtualSolvanderBoard solvander;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
    tStatus2 status;
    nQXKDX3100::tDrevokKDX3Bus* bus = bind(solvander.board(), nQXKDX3100::kKDX3LayoutSolvander, layouts, status);
    ASSERT_EQ(status.getCode(), 0);
    {
        void* bar = bus->getBridgeWindow()->base;
        // Shifting the base by the window's offset makes register offsets count from the FPGA
        // window, not from the start of the BAR.
        nQXKDX3100::tDrevokKDX3BusAccessor accessor(static_cast<char*>(bar) + qxhw::tSolvanderFpga::kWindowOffset,
                                                    qxhw::tSolvanderFpga::kWindowSize, 0, &status);
        tSolvanderFpgaRegMap fpga(&accessor, &status);
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(fpga.QxCommonRegMap.SignatureReg.readField(0, &status), qxhw::tSolvanderFpgaIdentity{}.signature);
        // Field 2 is the signature's upper half, hence the shift by 16.
        EXPECT_EQ(fpga.QxCommonRegMap.SignatureReg.readField(2, &status),
                  qxhw::tSolvanderFpgaIdentity{}.signature >> 16);
        fpga.SolvanderKmioRegMap.InterruptRegister.writeField(10, 1, &status, false);
        // Field index 10 is not the bit number: writing 1 to it sends 0x200, which is bit 9.
        EXPECT_EQ(solvander.fpga().writesAt(0x1014), std::vector<std::uint32_t>{0x200});
        solvander.fpga().setReadSide(0x210, 0x155);
        // The refresh fetches the 0x155 just planted at 0x210; getField then extracts it.
        fpga.TempSensorInterfaceRegMap.TempSensorStatus_i_t[0].refresh(&status);
        EXPECT_EQ(fpga.TempSensorInterfaceRegMap.TempSensorStatus_i_t[0].getField(1, &status), 0x155u);
        EXPECT_EQ(status.getCode(), 0);
    }
    delete bus;
}

}  // namespace
}  // namespace qxtest
