// Analog output of a virtual Tarvel board end to end at the status-push level: the test builds the
// board's second status-push memory manager over the FPGA's own endpoint (map on the FPGA's accessor),
// wraps it in the reference-counting wrapper the AO primitives share, and stands where the primitives
// would: a reference and the control bit make one push of the group that moves both its header and its
// trailer; each out-timer update flips bit 0 of group 1's first entry word and carries the samples of
// the FPGA's order to its DACs; a held-back push keeps the word until it is released.
#include "support/brokerObject.h"
#include "support/catalogRecords.h"
#include "support/tByteArrayEEPROM.h"
#include "support/tFakeContentMap.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include "qxkavp/tRefCountingStatusPushMemManagerWrapper.h"
#include "qxquarl/status/statusCodes.h"
#include "qxkavrlp/vexory/tTarvel.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavp/kdx3/ao/tKDX3AOSubsystem.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTimingControllerPrimitive.h"
#include "source/qxkavp/tarvel/tTarvelAO_HWTSPControllerPrimitive.h"

#include <qx/bench/clock.h>
#include <qx/hw/outputTimer.h>
#include <qx/kdx3r/tPLLPrimitive.h>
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


// Hardware-timed single point through the Tarvel controller on the whole virtual board: the KDX3's
// out-timer (driven by the analog-output subsystem's timing controller) paces the FPGA, whose group 1
// the controller follows over the second manager; the test loads the FPGA's order as the Tarvel FIFO
// would and acts as supervisor.
class tTarvelSinglePoint : public tWiredKDX3BusTestOn<tLoadedModuleTest, qxhw::tVirtualTarvelBoard> {
protected:
    static constexpr std::uint32_t kInterval = 1000;  // ticks per update
    static constexpr std::uint32_t kThreshold = 2;    // late-check start

    tTarvelSinglePoint() : tWiredKDX3BusTestOn(tBoardFamily::kTarvel), memory_(std::vector<std::uint8_t>(64, 0)) {
        for (std::uint32_t i = 0; i < 2; ++i) contentMap_.calibrationItems[{10, 2, i, 0}] = {4 * i, 4};
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        tStatus2 status;
        eeprom_ = new (status) nQXVEXOP100::tEEPROM(&contentMap_, &memory_, status);
        subsystem_ = new (status)
            nQXVEXOP100::tKDX3AOSubsystem(&catalog::zenkRow(), bus_, &wired_.ao(), eeprom_, &pll_, status);
        nQXKDX3100::tStatusPushMemoryManager& chip = *bus_->getStatusPushManager(0, status);
        chipTable_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        chipTable_->allocate(chip.getTotalBytes(), false, status, 0);
        chip.attach(chipTable_.get(), status);
        accessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(
            board_.fpgaWindow(), tTarvelFpga::kWindowSize, tTarvelFpga::kLatchedFifoCount, &status);
        map_ = std::make_unique<nQXVEXORLP100::tTarvel>(accessor_.get(), &status);
        endpoint_ = std::make_unique<nQXKDX3100::tKdxEndpointRegMap>(accessor_.get(), &status);
        manager_.reset(new (status) nQXKDX3100::tStatusPushMemoryManager(false, endpoint_.get(), status));
        ASSERT_EQ(status.getCode(), 0);
        fpgaTable_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        fpgaTable_->allocate(manager_->getTotalBytes(), false, status, 0);
        manager_->attach(fpgaTable_.get(), status);
        wrapper_.reset(new (status) tRefCountingStatusPushMemManagerWrapper(manager_.get(), endpoint_.get(), status));
        nQXKDX3100::tAO* ao = bus_->getAO(0, status);
        ASSERT_EQ(reportOf(status), kClean);
        hwtsp_ = newObject<nQXVEXOP100::tTarvelAO_HWTSPControllerPrimitive>(
            subsystem_->getTimingController(), &ao->OutTimer, ao, &chip, map_.get(), wrapper_.get(), status);
        ASSERT_EQ(reportOf(status), kClean);
    }
    void TearDown() override {
        hwtsp_.reset();
        wrapper_.reset();
        manager_.reset();
        fpgaTable_.reset();
        endpoint_.reset();
        map_.reset();
        accessor_.reset();
        delete subsystem_;
        delete eeprom_;
        releaseWiredBoard();
        chipTable_.reset();
        tWiredKDX3BusTestOn::TearDown();
    }
    // Timing committed and armed without the FIFO, the FPGA's order loaded, the controller committed
    // and started, the out-timer started.
    void start(const std::vector<std::uint32_t>& channels, tStatus2& status, std::uint32_t lateAsWarning = 0) {
        nQXVEXOR100::tOutputTimingControllerConfig timing;
        timing.updateInterval = kInterval;
        timing.firstUpdateInterval = kInterval;
        timing.fifoStartMode = 0;
        auto& controller = *subsystem_->getTimingController();
        controller.setSettings(timing, status);
        controller.commit(status);
        controller.arm(status);
        map_->AO_Reset_Register.writeRegister(tTarvelFpga::kResetFifo, &status);
        map_->AO_Reset_Register.writeRegister(tTarvelFpga::kBeginOrder, &status);
        for (const std::uint32_t c : channels) {
            map_->AO_Order_Config_Data_Register.setAO_Waveform_Bitfield_Order(c, &status);
            map_->AO_Order_Config_Data_Register.flush(&status, true);
        }
        map_->AO_Reset_Register.writeRegister(tTarvelFpga::kEndOrder, &status);
        nQXVEXOR100::tOutputHWTSPControllerConfig config;
        config.updateWaitMode = 2;
        config.lateCheckStart = kThreshold;
        config.lateAsWarning = lateAsWarning;
        for (std::size_t i = 0; i < channels.size(); ++i) config.channelOrder.append(static_cast<std::int32_t>(i));
        hwtsp_->setSettings(config, status);
        hwtsp_->commit(status);
        hwtsp_->start(status);
        controller.start(status);
    }
    void end() {
        tStatus2 status;
        hwtsp_->stop(status);
        hwtsp_->uncommit(status);
        auto& controller = *subsystem_->getTimingController();
        controller.stop(status);
        controller.disarm(status);
        controller.uncommit(status);
        EXPECT_EQ(reportOf(status), kClean);
    }
    std::vector<std::uint16_t> outputs(const std::vector<std::uint32_t>& channels) {
        std::vector<std::uint16_t> codes;
        for (const std::uint32_t c : channels) codes.push_back(board_.fpga().output(c));
        return codes;
    }

    tFakeContentMap contentMap_;
    tByteArrayEEPROM memory_;
    nQXVEXOP100::tEEPROM* eeprom_ = nullptr;
    nQXKDX3R100::tPLLPrimitive pll_;
    nQXVEXOP100::tKDX3AOSubsystem* subsystem_ = nullptr;
    std::unique_ptr<nQXKDX3100::tKDX3PageList> chipTable_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> accessor_;
    std::unique_ptr<nQXVEXORLP100::tTarvel> map_;
    std::unique_ptr<nQXKDX3100::tKdxEndpointRegMap> endpoint_;
    std::unique_ptr<nQXKDX3100::tStatusPushMemoryManager> manager_;
    std::unique_ptr<nQXKDX3100::tKDX3PageList> fpgaTable_;
    std::unique_ptr<tRefCountingStatusPushMemManagerWrapper> wrapper_;
    tObjectPointer<nQXVEXOP100::tTarvelAO_HWTSPControllerPrimitive> hwtsp_;
};

// Each write's values reach the FPGA's DACs in channel order at the next out-timer update, and every
// write finds the previous update performed (no late report past the late-check start).
TEST_F(tTarvelSinglePoint, UpdatesReachTheDACsInChannelOrderAtEachOutTimerUpdate) {
    const std::vector<std::uint32_t> channels = {3, 1, 6};
    tStatus2 status;
    start(channels, status);
    ASSERT_EQ(reportOf(status), kClean);
    std::vector<std::uint16_t> previous(channels.size(), 0);
    for (std::uint32_t n = 0; n <= kThreshold + 2; ++n) {
        SCOPED_TRACE(n);
        tStatus2 step;
        hwtsp_->waitForNextSampleClock(step);
        EXPECT_EQ(outputs(channels), previous);
        std::vector<std::uint16_t> values;
        for (std::uint32_t j = 0; j < channels.size(); ++j)
            values.push_back(static_cast<std::uint16_t>(0x100 * (n + 1) + j));
        EXPECT_EQ(hwtsp_->write(1, 1000, values.data(), nullptr, step), 1u);
        EXPECT_EQ(step.getCode(), 0);
        previous = values;
    }
    hwtsp_->waitForNextSampleClock(status);
    EXPECT_EQ(outputs(channels), previous);
    end();
}

// A late update: the FPGA performs it at its out-timer update, but its record comes later. The write
// after it finds the previous update still pending: past the late-check start it reports the late
// code (as a warning here), writes its samples and waits for the record, which the clock delivers; it
// answers 1. Every later write finds its update performed, and no update shifts: each write's values
// reach their own channels at the next update.
TEST_F(tTarvelSinglePoint, AHeldBackPushGivesTheLateWarningAndNoUpdateShifts) {
    const std::vector<std::uint32_t> channels = {3, 1, 6};
    tStatus2 status;
    start(channels, status, 1);
    ASSERT_EQ(reportOf(status), kClean);
    constexpr std::uint32_t kLate = kThreshold + 2;
    constexpr std::uint64_t kLag = kInterval * qxhw::tOutputTimer::kDefaultTickNanoseconds / 2;
    std::vector<std::uint16_t> previous(channels.size(), 0);
    std::uint32_t underflows = 0;  // those of the start, before the first write's update
    for (std::uint32_t n = 0; n <= kLate + 3; ++n) {
        SCOPED_TRACE(n);
        tStatus2 step;
        hwtsp_->waitForNextSampleClock(step);
        EXPECT_EQ(outputs(channels), previous) << "the last write's values, each on its own channel";
        std::vector<std::uint16_t> values(channels.size());
        for (std::uint32_t j = 0; j < values.size(); ++j) values[j] = static_cast<std::uint16_t>(0x100 * (n + 1) + j);
        // The update that takes this write's values comes with a late record.
        if (n + 1 == kLate) {
            board_.fpga().delayPushes(kLag);
            underflows = board_.fpga().underflows();
        }
        EXPECT_EQ(hwtsp_->write(1, 1000, values.data(), nullptr, step), 1u);
        EXPECT_EQ(step.getCode(), n == kLate ? nQXQuarl000::nStatusCode::kLateUpdateWarning : 0);
        previous = std::move(values);
    }
    hwtsp_->waitForNextSampleClock(status);
    EXPECT_EQ(outputs(channels), previous);
    EXPECT_EQ(board_.fpga().underflows(), underflows) << "every update from the late one on found its samples";
    end();
}

}  // namespace
}  // namespace qxtest
