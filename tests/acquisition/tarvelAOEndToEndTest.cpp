// Analog output of a virtual Tarvel board end to end at the status-push level: the test builds the
// board's second status-push memory manager over the FPGA's own endpoint (map on the FPGA's accessor),
// wraps it in the reference-counting wrapper the AO primitives share, and stands where the primitives
// would: a reference and the control bit make one push of the group that moves both its header and its
// trailer; each out-timer update flips bit 0 of group 1's first entry word and carries the samples of
// the FPGA's order to its DACs; a held-back push keeps the word until it is released.
#include "support/tLeakCheckedTest.h"

#include "qxkavp/tRefCountingStatusPushMemManagerWrapper.h"
#include "qxkavrlp/vexory/tTarvel.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxkdx3/tStatusPushMemoryManager.h"

#include <qx/hw/outputTimer.h>
#include <qx/hw/tVirtualFpgaBoards.h>
#include <qx/wep/wepMemory.h>

#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tRefCountingStatusPushMemManagerWrapper;
using qxhw::tTarvelFpga;

class tTarvelAOEndToEnd : public tLeakCheckedTest {
protected:
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        tStatus2 status;
        accessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(
            board_.fpgaWindow(), tTarvelFpga::kWindowSize, tTarvelFpga::kLatchedFifoCount, &status);
        map_ = std::make_unique<nQXVEXORLP100::tTarvel>(accessor_.get(), &status);
        endpoint_ = std::make_unique<nQXKDX3100::tKdxEndpointRegMap>(accessor_.get(), &status);
        manager_.reset(new (status) nQXKDX3100::tStatusPushMemoryManager(false, endpoint_.get(), status));
        ASSERT_EQ(status.getCode(), 0);
        pages_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        pages_->allocate(manager_->getTotalBytes(), false, status, 0);
        manager_->attach(pages_.get(), status);
        wrapper_.reset(new (status) tRefCountingStatusPushMemManagerWrapper(manager_.get(), endpoint_.get(), status));
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        wrapper_.reset();
        manager_.reset();
        pages_.reset();
        endpoint_.reset();
        map_.reset();
        accessor_.reset();
        tLeakCheckedTest::TearDown();
    }
    // The FIFO primitive's order sequence through the map: FIFO clear, begin, one entry per channel, end.
    void order(const std::vector<std::uint32_t>& channels, tStatus2& status) {
        map_->AO_Reset_Register.writeRegister(tTarvelFpga::kResetFifo, &status);
        map_->AO_Reset_Register.writeRegister(tTarvelFpga::kBeginOrder, &status);
        for (const std::uint32_t c : channels) {
            map_->AO_Order_Config_Data_Register.setAO_Waveform_Bitfield_Order(c, &status);
            map_->AO_Order_Config_Data_Register.flush(&status, true);
        }
        map_->AO_Reset_Register.writeRegister(tTarvelFpga::kEndOrder, &status);
    }
    // One update of the out-timer: its Command_1 software-update strobe.
    void update() {
        nQXWEP100_memoryWrite32(board_.board().kdx3(qxhw::tVirtualKDX3Board::kAOBlock + 0x70),
                                qxhw::tOutputTimer::kSoftwareUpdate);
    }
    std::uint32_t word(std::uint32_t group) {
        tStatus2 status;
        return *wrapper_->getGroupEntriesAddress(group, status);
    }
    std::uint8_t header(std::uint32_t group) {
        tStatus2 status;
        return static_cast<std::uint8_t>(*wrapper_->getGroupHeaderAddress(group, status));
    }
    std::uint8_t trailer(std::uint32_t group) {
        tStatus2 status;
        return static_cast<std::uint8_t>(*wrapper_->getGroupTrailerAddress(group, status));
    }

    qxhw::tVirtualTarvelBoard board_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> accessor_;
    std::unique_ptr<nQXVEXORLP100::tTarvel> map_;
    std::unique_ptr<nQXKDX3100::tKdxEndpointRegMap> endpoint_;
    std::unique_ptr<nQXKDX3100::tStatusPushMemoryManager> manager_;
    std::unique_ptr<nQXKDX3100::tKDX3PageList> pages_;
    std::unique_ptr<tRefCountingStatusPushMemManagerWrapper> wrapper_;
};

// A reference enables the group on the FPGA's endpoint; the control bit pushes it once, so that both
// sequence bytes move; the last release disables it again and an update then pushes nothing.
TEST_F(tTarvelAOEndToEnd, TheControlBitPushesTheReferencedGroupOnce) {
    tStatus2 status;
    for (const std::uint32_t group : {tTarvelFpga::kBankGroup, tTarvelFpga::kUpdateGroup}) {
        SCOPED_TRACE(group);
        EXPECT_TRUE(wrapper_->acquireGroup(group, status));
        EXPECT_TRUE(board_.fpgaStatusPush().groupActive(group));
        const std::uint8_t h = header(group), t = trailer(group);
        wrapper_->setGroupControlBit(group, status);
        EXPECT_NE(header(group), h);
        EXPECT_NE(trailer(group), t);
        EXPECT_EQ(board_.fpgaStatusPush().pushCount(group), 1u);
    }
    EXPECT_TRUE(wrapper_->releaseGroup(tTarvelFpga::kUpdateGroup, status));
    EXPECT_FALSE(board_.fpgaStatusPush().groupActive(tTarvelFpga::kUpdateGroup));
    update();
    EXPECT_EQ(board_.fpgaStatusPush().pushCount(tTarvelFpga::kUpdateGroup), 1u);
    EXPECT_TRUE(wrapper_->releaseGroup(tTarvelFpga::kBankGroup, status));
    EXPECT_EQ(status.getCode(), 0);
}

// Single-point updates as the Tarvel controller makes them: one sample per channel of the order into
// the sample FIFO, then the out-timer's update, which moves them to the DACs in channel order and flips
// bit 0 of group 1's first entry word. A held-back push leaves the word where it was while the DACs
// already changed; at its release the word catches up, and later updates keep their channels.
TEST_F(tTarvelAOEndToEnd, UpdatesFlipTheFollowedBitAndAHeldPushCatchesUpWithoutShifting) {
    tStatus2 status;
    order({3, 1, 6}, status);
    ASSERT_TRUE(wrapper_->acquireGroup(tTarvelFpga::kUpdateGroup, status));
    wrapper_->setGroupControlBit(tTarvelFpga::kUpdateGroup, status);
    auto& port = map_->DirectDataRegMap.SampleFifoDirectDataRegister;
    std::uint32_t expected = word(1) & 1;
    for (std::uint32_t n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        for (const std::uint32_t c : {3u, 1u, 6u}) port.writeRegister(0x100 * n + c, &status);
        if (n == 3) board_.fpga().holdPushes();
        update();
        expected ^= 1;
        EXPECT_EQ(board_.fpga().output(3), 0x100 * n + 3);
        EXPECT_EQ(board_.fpga().output(1), 0x100 * n + 1);
        EXPECT_EQ(board_.fpga().output(6), 0x100 * n + 6);
        if (n == 3) {
            EXPECT_NE(word(1) & 1, expected);  // late: the record has not come yet
            EXPECT_TRUE(board_.fpga().release());
        }
        EXPECT_EQ(word(1) & 1, expected);
        EXPECT_EQ(map_->AO_Latched_Fifo_Count_Register.readField(1, &status), 0u);
    }
    EXPECT_EQ(board_.fpga().underflows(), 0u);
    EXPECT_TRUE(wrapper_->releaseGroup(tTarvelFpga::kUpdateGroup, status));
    EXPECT_EQ(status.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
