// The analog-output FPGA of the virtual Tarvel board at register level: the sample FIFO's state bits and
// clears, the channel order, direct data and bank strobes, the hardware-timed flags, and what its own
// status-push endpoint pushes at each out-timer update, at a request and at a strobe, held back or
// dropped as a test asks.
#include "support/tBenchTest.h"

#include <qx/hw/outputTimer.h>
#include <qx/bench/clock.h>
#include <qx/hw/tVirtualFpgaBoards.h>
#include <qx/wep/wepMemory.h>
#include <qx/wep/wepPageList.h>

#include <cstdint>
#include <vector>

namespace qxtest {
namespace {

using qxhw::tOutputTimer;
using qxhw::tTarvelFpga;

constexpr std::uint64_t kAOCommand1 = 0x400 + 0x70;  // in the KDX3 window
constexpr std::uint32_t kGroupControl = 0x2080;
constexpr std::uint32_t kAccessTable = 0x2400;
constexpr std::uint32_t kStrideWords = 2 * tTarvelFpga::kEndpointEntries;

class tTarvelFpgaTest : public tBenchTest {
protected:
    void TearDown() override {
        if (list_ != nullptr) {
            nQXWEP220_tPageList_unmapFromKernel(list_, table_);
            nQXWEP220_tPageList_destroy(list_);
        }
        tBenchTest::TearDown();
    }
    void write32(std::uint32_t offset, std::uint32_t value) {
        nQXWEP100_memoryWrite32(board_.fpgaWindow(offset), value);
    }
    void write16(std::uint32_t offset, std::uint16_t value) {
        nQXWEP100_memoryWrite16(board_.fpgaWindow(offset), value);
    }
    std::uint32_t read32(std::uint32_t offset) { return nQXWEP100_memoryRead32(board_.fpgaWindow(offset)); }
    tTarvelFpga& fpga() { return board_.fpga(); }

    void order(const std::vector<std::uint32_t>& channels) {
        write32(tTarvelFpga::kReset, tTarvelFpga::kResetFifo);
        write32(tTarvelFpga::kReset, tTarvelFpga::kBeginOrder);
        for (const std::uint32_t c : channels) write32(tTarvelFpga::kOrderConfig, c);
        write32(tTarvelFpga::kReset, tTarvelFpga::kEndOrder);
    }
    void samples(const std::vector<std::uint16_t>& values) {
        for (const std::uint16_t v : values) write16(tTarvelFpga::kFifoPort, v);
    }
    // One update of the KDX3's analog-output out-timer (its software update).
    void update() { nQXWEP100_memoryWrite32(board_.board().kdx3(kAOCommand1), tOutputTimer::kSoftwareUpdate); }
    std::vector<std::uint16_t> outputs(std::uint32_t first, std::uint32_t count) {
        std::vector<std::uint16_t> codes;
        for (std::uint32_t c = first; c < first + count; ++c) codes.push_back(fpga().output(c));
        return codes;
    }

    // Status-push memory for the FPGA's endpoint, pushing enabled, groups 0 and 1 active, each group's
    // single entry (kind 0) naming the bank status register.
    void enablePushes() {
        list_ = nQXWEP220_tPageList_createFromAllocation(1, 0);
        table_ = static_cast<std::uint32_t*>(nQXWEP220_tPageList_mapToKernel(list_, 0, 1));
        std::uint64_t bus = 0;
        nQXWEP220_tPageList_getPhysicalAddress(list_, 0, &bus, nullptr);
        write32(0x200C, static_cast<std::uint32_t>(bus >> 32));
        write32(0x2008, static_cast<std::uint32_t>(bus));
        write32(0x2004, 0x1);
        for (const std::uint32_t g : {0u, 1u}) {
            write32(kAccessTable + 4 * g * tTarvelFpga::kEndpointEntries, tTarvelFpga::kBankStatus);
            write32(kGroupControl + 4 * g, 0x1);
        }
    }
    // A group's record: header, first word, trailer.
    std::vector<std::uint32_t> record(std::uint32_t group) const {
        const std::uint32_t* r = table_ + group * kStrideWords;
        return {r[0], r[1], r[2]};
    }

    qxhw::tVirtualTarvelBoard board_;
    nQXWEP_tPageList* list_ = nullptr;
    std::uint32_t* table_ = nullptr;
};

// Bits 20-22 follow the sample FIFO's fill level (with the count beside them); bit 24 of the status
// register and strobe 8 of the reset register empty it; a full FIFO loses and counts what comes next.
TEST_F(tTarvelFpgaTest, FifoStateBitsFollowTheFillLevelAndTheClears) {
    struct tCase {
        std::size_t fill;
        std::uint32_t bits;
    };
    const tCase cases[] = {{0, tTarvelFpga::kFifoEmpty},
                           {1, 0},
                           {tTarvelFpga::kSampleFifoDepth / 2 - 1, 0},
                           {tTarvelFpga::kSampleFifoDepth / 2, tTarvelFpga::kFifoHalfFull},
                           {tTarvelFpga::kSampleFifoDepth, tTarvelFpga::kFifoHalfFull | tTarvelFpga::kFifoFull}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fill);
        fpga().emptyFifo();
        for (std::size_t i = 0; i < c.fill; ++i) write16(tTarvelFpga::kFifoPort, static_cast<std::uint16_t>(i));
        EXPECT_EQ(read32(tTarvelFpga::kFifoStatus), c.bits | static_cast<std::uint32_t>(c.fill));
        EXPECT_EQ(read32(tTarvelFpga::kLatchedFifoCount), c.fill);
    }
    write16(tTarvelFpga::kFifoPort, 1);
    EXPECT_EQ(fpga().overflows(), 1u);
    write32(tTarvelFpga::kFifoStatus, tTarvelFpga::kFifoClear);
    EXPECT_EQ(read32(tTarvelFpga::kFifoStatus), tTarvelFpga::kFifoEmpty);
    samples({1, 2});
    write32(tTarvelFpga::kFifoStatus, 0x00800000);  // any other bit leaves the samples
    EXPECT_EQ(read32(tTarvelFpga::kLatchedFifoCount), 2u);
    write32(tTarvelFpga::kReset, tTarvelFpga::kResetFifo);
    EXPECT_EQ(read32(tTarvelFpga::kLatchedFifoCount), 0u);
    EXPECT_EQ(fpga().fifoStatusWrites(), (std::vector<std::uint32_t>{tTarvelFpga::kFifoClear, 0x00800000}));
}

// The order is the channels written between the strobes 2 and 4 (bits 0-5 of each); each update moves
// one sample per channel of it from the FIFO to the DACs, in order, so a second update takes the next
// samples; a short FIFO moves what it holds and counts the underflow.
TEST_F(tTarvelFpgaTest, EachUpdateMovesOneSamplePerChannelOfTheOrder) {
    write32(tTarvelFpga::kOrderConfig, 9);  // outside a load: no order
    EXPECT_TRUE(fpga().order().empty());
    order({5, 0x42, 7});  // 0x42 is channel 2
    EXPECT_EQ(fpga().order(), (std::vector<std::uint32_t>{5, 2, 7}));
    samples({0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777});
    update();
    EXPECT_EQ(fpga().output(5), 0x1111);
    EXPECT_EQ(fpga().output(2), 0x2222);
    EXPECT_EQ(fpga().output(7), 0x3333);
    EXPECT_EQ(read32(tTarvelFpga::kDacs + 4 * 7), 0x3333u);  // the shadow reads what the DAC got
    update();
    EXPECT_EQ(outputs(5, 1), std::vector<std::uint16_t>{0x4444});
    EXPECT_EQ(fpga().output(2), 0x5555);
    EXPECT_EQ(fpga().output(7), 0x6666);
    EXPECT_EQ(fpga().underflows(), 0u);
    update();
    EXPECT_EQ(fpga().output(5), 0x7777);
    EXPECT_EQ(fpga().output(2), 0x5555);
    EXPECT_EQ(fpga().underflows(), 1u);
    EXPECT_EQ(fpga().updates(), 3u);
    EXPECT_EQ(board_.board().aoTimer().updates(), 3u);
}

// Direct data reaches a DAC at a strobe of its bank (4 channels a bank): the mask's bits name the banks,
// from any strobe register, and a hardware-timed bank ignores the strobe.
TEST_F(tTarvelFpgaTest, BankStrobesUpdateTheirBanksFromDirectData) {
    for (std::uint32_t c = 0; c < 12; ++c) write32(tTarvelFpga::kDacs + 4 * c, 0x100 + c);
    EXPECT_EQ(outputs(0, 12), std::vector<std::uint16_t>(12, 0));
    EXPECT_EQ(read32(tTarvelFpga::kDacs + 4 * 3), 0x103u);
    write32(tTarvelFpga::kHardwareTimed + 4 * 2, 1);
    EXPECT_TRUE(fpga().hardwareTimed(2));
    EXPECT_EQ(read32(tTarvelFpga::kHardwareTimed + 4 * 2), 1u);
    write32(tTarvelFpga::kStrobes + 4 * 3, 0x6);  // banks 1 and 2
    EXPECT_EQ(outputs(0, 4), std::vector<std::uint16_t>(4, 0));
    EXPECT_EQ(outputs(4, 4), (std::vector<std::uint16_t>{0x104, 0x105, 0x106, 0x107}));
    EXPECT_EQ(outputs(8, 4), std::vector<std::uint16_t>(4, 0));
    write32(tTarvelFpga::kHardwareTimed + 4 * 2, 0);
    write32(tTarvelFpga::kStrobes, 0xFFFF);
    EXPECT_EQ(outputs(0, 4), (std::vector<std::uint16_t>{0x100, 0x101, 0x102, 0x103}));
    EXPECT_EQ(outputs(8, 4), (std::vector<std::uint16_t>{0x108, 0x109, 0x10A, 0x10B}));
    EXPECT_EQ(fpga().bankWord(), 0xFFFFu ^ 0x2u);  // bank 1 strobed twice
    EXPECT_EQ(fpga().hardwareTimedWrites(), (std::vector<std::uint32_t>{0x20001, 0x20000}));
    EXPECT_EQ(fpga().strobeWrites(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{3, 0x6}, {0, 0xFFFF}}));
}

// What the endpoint pushes: at each update group 1 with bit 0 flipped and a new header and trailer; a
// request bit pushes the group once with its word as it stands; a strobe pushes group 0 with the
// strobed banks' bits flipped. Without the FPGA's word the record would carry the bank status.
TEST_F(tTarvelFpgaTest, UpdatesRequestsAndStrobesPushTheirGroups) {
    enablePushes();
    fpga().setBankStatus(0xAB00);
    write32(kGroupControl + 4 * 1, 0x1 | qxhw::tStatusPushEndpoint::kPushRequest);
    EXPECT_EQ(record(1), (std::vector<std::uint32_t>{1, 0, 1}));
    for (std::uint32_t n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        update();
        EXPECT_EQ(record(1), (std::vector<std::uint32_t>{n + 1, n & 1, n + 1}));
    }
    EXPECT_EQ(fpga().statusPush().pushCount(0), 0u);
    write32(tTarvelFpga::kStrobes + 4, 0x3);
    EXPECT_EQ(record(0), (std::vector<std::uint32_t>{1, 0x3, 1}));
    write32(kGroupControl, 0x1 | qxhw::tStatusPushEndpoint::kPushRequest);
    EXPECT_EQ(record(0), (std::vector<std::uint32_t>{2, 0x3, 2}));
    EXPECT_EQ(record(1)[0], 4u);
    // A disabled group pushes nothing, requested or updated.
    write32(kGroupControl + 4 * 1, 0x2 | qxhw::tStatusPushEndpoint::kPushRequest);
    update();
    EXPECT_EQ(record(1), (std::vector<std::uint32_t>{4, 1, 4}));
}

// A held push is written at release with the word as it then stands (one record for every held
// update); a dropped push is never written, while the word still flips.
TEST_F(tTarvelFpgaTest, PushesCanBeHeldBackOrDropped) {
    enablePushes();
    fpga().holdPushes();
    update();
    EXPECT_EQ(fpga().heldPushes(), 1u);
    EXPECT_EQ(fpga().statusPush().pushCount(1), 0u);
    EXPECT_TRUE(fpga().release());
    EXPECT_EQ(record(1), (std::vector<std::uint32_t>{1, 1, 1}));
    EXPECT_FALSE(fpga().release());  // nothing held
    update();
    EXPECT_EQ(record(1), (std::vector<std::uint32_t>{2, 0, 2}));
    fpga().dropPushes(1);
    update();
    EXPECT_EQ(record(1), (std::vector<std::uint32_t>{2, 0, 2}));
    EXPECT_EQ(fpga().updateWord(), 1u);
    update();
    EXPECT_EQ(record(1), (std::vector<std::uint32_t>{3, 0, 3}));
    fpga().holdPushes();
    update();
    update();
    EXPECT_EQ(fpga().heldPushes(), 2u);
    EXPECT_TRUE(fpga().release());
    EXPECT_EQ(record(1), (std::vector<std::uint32_t>{4, 0, 4}));
}

// A late update's record comes the chosen time after its update, with its own word; a record of a
// later update waits behind it, so the records keep their order and every flip arrives.
TEST_F(tTarvelFpgaTest, LateUpdateRecordsComeOnTheClockInUpdateOrder) {
    enablePushes();
    fpga().delayPushes(5000);
    update();
    EXPECT_EQ(fpga().statusPush().pushCount(1), 0u);
    qxbench::advanceClock(2000);
    update();  // on time, but behind the late one
    EXPECT_EQ(fpga().statusPush().pushCount(1), 0u);
    qxbench::advanceClock(2999);
    EXPECT_EQ(fpga().statusPush().pushCount(1), 0u);
    qxbench::advanceClock(1);
    EXPECT_EQ(fpga().statusPush().pushCount(1), 2u);
    EXPECT_EQ(record(1), (std::vector<std::uint32_t>{2, 0, 2}));
    update();
    EXPECT_EQ(record(1), (std::vector<std::uint32_t>{3, 1, 3})) << "with none late before it, at once again";
}

// A bank strobe flips its bank's bit at once; the group-0 record comes after the chosen delay (with
// the bank word as it then stands), or never.
TEST_F(tTarvelFpgaTest, BankRecordsComeAfterTheirDelayOrNever) {
    enablePushes();
    fpga().setBankPushDelay(1000);
    write32(tTarvelFpga::kStrobes, 0x1);
    EXPECT_EQ(fpga().bankWord(), 0x1u);
    EXPECT_EQ(fpga().pendingBankPushes(), 1u);
    qxbench::advanceClock(999);
    EXPECT_EQ(fpga().statusPush().pushCount(0), 0u);
    qxbench::advanceClock(1);
    EXPECT_EQ(record(0), (std::vector<std::uint32_t>{1, 0x1, 1}));
    fpga().setBankPushDelay(tTarvelFpga::kNever);
    write32(tTarvelFpga::kStrobes, 0x1);
    qxbench::advanceClock(1'000'000'000);
    EXPECT_EQ(fpga().bankWord(), 0x0u);
    EXPECT_EQ(fpga().statusPush().pushCount(0), 1u);
    EXPECT_EQ(fpga().pendingBankPushes(), 0u);
}

}  // namespace
}  // namespace qxtest
