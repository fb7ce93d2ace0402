// What the virtual board FPGAs do as the module drives them through the family buses: the Quenta
// clock manager's restart and lock, the Quenta overflow on the bridge's I/O line 0, the Solvander
// acquisition status's busy bit after a control write, and the Solvander overflow in the status word
// its endpoint pushes.
#include "support/tKDX3BusTest.h"

#include "qxkdx3/tDrevokInterruptProxy.h"
#include "qxkdx3/tKDX3InterruptManager.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderBus.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/kernelLayer.h>
#include <qx/hw/tVirtualFpgaBoards.h>
#include <qx/wep/wepMemory.h>
#include <qx/wep/wepPageList.h>

#include <array>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tDrevokQuentaBus;
using nQXVEXOP100::tDrevokSolvanderBus;

template <typename tBus> struct tDeleter {
    void operator()(tBus* bus) const { delete bus; }
};

class tQuentaFpgaReactions : public tKDX3BusTestOn<tLeakCheckedTest, qxhw::tVirtualQuentaBoard, tDrevokQuentaBus> {
protected:
    nQXVEXORLP100::tQuenta& quenta() { return *bus_->quenta; }
    std::uint8_t clockManager() { return quenta().DcmCtrlStat.readRegister(&status_); }

    tStatus2 status_;
};

// The clock manager as the FIFO's clear drives it: 1 turns it on, 2 restarts it (bit 3 after the
// restart polls), 0x10 holds the lock in reset (bit 6), 0x20 releases it (bit 7 after the lock polls,
// or never).
TEST_F(tQuentaFpgaReactions, TheClockManagerRestartsAndLocksAfterItsPolls) {
    constexpr std::uint32_t kNever = qxhw::tQuentaFpga::kForever;
    struct tCase {
        std::uint32_t restartPolls;
        std::uint32_t lockPolls;
    };
    for (const tCase& c : {tCase{0, 0}, tCase{2, 3}, tCase{1, kNever}}) {
        SCOPED_TRACE(::testing::Message() << c.restartPolls << " " << c.lockPolls);
        board_.fpga().setReadSide(0x1C, 0);
        board_.fpga().setRestartPolls(c.restartPolls);
        board_.fpga().setLockPolls(c.lockPolls);
        quenta().DcmCtrlStat.writeRegister(1, &status_);
        EXPECT_EQ(clockManager(), 0x04);
        quenta().DcmCtrlStat.writeRegister(2, &status_);
        for (std::uint32_t i = 0; i < c.restartPolls; ++i) EXPECT_EQ(clockManager(), 0x04) << i;
        EXPECT_EQ(clockManager(), 0x0C);
        quenta().DcmCtrlStat.writeRegister(0x10, &status_);
        EXPECT_EQ(clockManager(), 0x4C);
        quenta().DcmCtrlStat.writeRegister(0x20, &status_);
        const std::uint32_t reads = c.lockPolls == kNever ? 1000 : c.lockPolls;
        for (std::uint32_t i = 0; i < reads; ++i) EXPECT_EQ(clockManager(), 0x0C) << i;
        if (c.lockPolls != kNever) {
            EXPECT_EQ(clockManager(), 0x8C);
        }
        // A new lock request drops the lock.
        quenta().DcmCtrlStat.writeRegister(0x10, &status_);
        EXPECT_EQ(clockManager() & 0x80, 0);
    }
    EXPECT_EQ(board_.fpga().writesAt(0x1C),
              (std::vector<std::uint8_t>{1, 2, 0x10, 0x20, 0x10, 1, 2, 0x10, 0x20, 0x10, 1, 2, 0x10, 0x20, 0x10}));
    EXPECT_EQ(status_.getCode(), 0);
}

// Counts the I/O-line notifications and acknowledges the overflow, as the FIFO's overflow resolver does.
class tLineResolver final : public nQXKDX3100::iInterruptResolver {
public:
    explicit tLineResolver(nQXVEXORLP100::tQuenta& quenta) : quenta_(quenta) {}
    std::int32_t resolve(const std::uint16_t* words, tStatus2& status) override {
        EXPECT_EQ(words, nullptr);
        ++calls;
        if ((quenta_.InterruptStatus.readRegister(&status) & 1) == 0) return 0;
        ++overflows;
        quenta_.InterruptControl.writeRegister(4, &status);
        return 1;
    }
    int calls = 0;
    int overflows = 0;

private:
    nQXVEXORLP100::tQuenta& quenta_;
};

// The overflow reaches the bridge's I/O line 0 only while its interrupt is enabled (0x10; 8 disables
// it); one raised while disabled is a level that goes once it is enabled; the acknowledge (4) ends it.
TEST_F(tQuentaFpgaReactions, TheOverflowInterruptsOnIOLine0WhileEnabled) {
    nQXKDX3100::tDrevokKDX3Bus& bus = bus_->bus;
    tLineResolver resolver(quenta());
    {
        nQXKDX3100::tDrevokInterruptProxy proxy(bus.getInterruptManager(), 1, bus.getDeviceHandle(),
                                                bus.getBridgeWindow(), 0, status_);
        proxy.addIOHandler(&resolver, 0, status_);
        proxy.attach(status_);
        ASSERT_EQ(status_.getCode(), 0);

        board_.fpga().raiseOverflow();
        qxbench::deliverPendingInterrupts();
        EXPECT_EQ(resolver.calls, 0);
        EXPECT_TRUE(board_.fpga().overflowPending());

        quenta().InterruptControl.writeRegister(0x10, &status_);
        qxbench::deliverPendingInterrupts();
        EXPECT_EQ(resolver.overflows, 1);
        EXPECT_FALSE(board_.fpga().overflowPending());
        EXPECT_FALSE(board_.fpga().interruptAsserted());

        board_.fpga().raiseOverflow();
        qxbench::deliverPendingInterrupts();
        EXPECT_EQ(resolver.overflows, 2);

        quenta().InterruptControl.writeRegister(8, &status_);
        board_.fpga().raiseOverflow();
        qxbench::deliverPendingInterrupts();
        EXPECT_EQ(resolver.overflows, 2);
        EXPECT_EQ(resolver.calls, 2);
        proxy.detach(status_);
        proxy.removeIOHandler(&resolver, status_);
    }
    EXPECT_EQ(status_.getCode(), 0);
}

class tSolvanderFpgaReactions : public tLeakCheckedTest {
protected:
    // The layout vector allocates; it exists before the leak count starts.
    tSolvanderFpgaReactions() {
        layouts_._insert(0, 1);
        layouts_.data()[0] = &nQXKDX3100::kKDX3LayoutSolvander;
    }
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        bus_.reset(new (status_) tDrevokSolvanderBus(0, board_.board().node(), &layouts_, {}, &absent_, status_));
        ASSERT_EQ(status_.getCode(), 0);
        ASSERT_EQ(absent_, 0u);
    }
    void TearDown() override {
        bus_.reset();
        tLeakCheckedTest::TearDown();
    }
    nQXVEXORLP100::tSolvanderKmioRegMap& kmio() { return bus_->fpgaMap->SolvanderKmioRegMap; }

    qxhw::tVirtualSolvanderBoard board_;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts_;
    std::uint32_t absent_ = 1;
    tStatus2 status_;
    std::unique_ptr<tDrevokSolvanderBus, tDeleter<tDrevokSolvanderBus>> bus_;
};

// After each write of the acquisition control, the acquisition status reads bit 0 for the chosen
// number of reads, then clear; without a write it stays clear.
TEST_F(tSolvanderFpgaReactions, TheAcquisitionStatusIsBusyAfterEachControlWrite) {
    board_.fpga().setReadSide(0x1010, 0x20);
    for (const std::uint32_t busy : {0u, 1u, 4u}) {
        SCOPED_TRACE(busy);
        board_.fpga().setAcquisitionBusyReads(busy);
        kmio().AcquisitionStat.refresh(&status_);
        EXPECT_EQ(kmio().AcquisitionStat.shadow, 0x20u);
        kmio().AcquisitionCtrl.setField(14, 1, &status_);
        kmio().AcquisitionCtrl.flush(&status_, true);
        for (std::uint32_t i = 0; i <= busy; ++i) {
            kmio().AcquisitionStat.refresh(&status_);
            EXPECT_EQ(kmio().AcquisitionStat.shadow, i < busy ? 0x21u : 0x20u) << i;
        }
    }
    EXPECT_EQ(board_.fpga().acquisitionBusyReads(), 5u);
    EXPECT_EQ(status_.getCode(), 0);
}

// The overflow in the FPGA's pushed status word: bit 3 of the byte at the MSI base address (0x18),
// behind the chip's group words, pushed only while its interrupt is enabled (bit 9) and the FPGA's
// endpoint has MSI on; acknowledged by bit 8. The word buffer is the bridge's, programmed by hand with
// room for the FPGA's word.
TEST_F(tSolvanderFpgaReactions, TheOverflowIsPushedInTheFpgasStatusByte) {
    bus_.reset();  // the bridge's word buffer is set up by hand below
    nQXWEP_tPageList* pages = nQXWEP220_tPageList_createFromAllocation(1, 4);
    ASSERT_NE(pages, nullptr);
    std::uint64_t busAddress = 0;
    std::uint64_t length = 0;
    ASSERT_EQ(nQXWEP220_tPageList_getPhysicalAddress(pages, 0, &busAddress, &length), 0);
    auto* bar = static_cast<std::uint8_t*>(board_.board().bar().base());
    const auto write32 = [bar](std::uint32_t offset, std::uint32_t value) {
        nQXWEP100_memoryWrite32(bar + offset, value);
    };
    // One interrupt word, 64 status bytes; handed over.
    nQXWEP100_memoryWrite64(bar + 0x3B8, busAddress);
    write32(0x3B4, 0x10440);
    write32(0x5C, 0x80000001);
    int delivered = 0;
    board_.board().bridge().setInterruptCallback([&] { ++delivered; });
    const auto statusByte = [&](std::uint32_t offset) {
        std::uint8_t byte = 0;
        EXPECT_TRUE(qxbench::dmaRead(busAddress + 4 + offset, &byte, 1));
        return byte;
    };

    board_.fpga().raiseOverflow();
    EXPECT_EQ(board_.fpga().pushCount(), 0u);
    write32(0x40000 + 0x1014, 0x200);  // the overflow interrupt on: MSI still off
    EXPECT_EQ(board_.fpga().pushCount(), 0u);
    write32(0x40000 + 0x2208, 0x18);
    write32(0x40000 + 0x2204, 1);
    EXPECT_TRUE(board_.fpga().msiEnabled());
    EXPECT_EQ(board_.fpga().pushCount(), 1u);
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(statusByte(0x18), 0x08);
    EXPECT_EQ(statusByte(0x19), 0x00);

    // Still pending: the next hand-back of the buffer pushes it again; the acknowledge ends it.
    write32(0x5C, 0x80000001);
    EXPECT_EQ(board_.fpga().pushCount(), 2u);
    write32(0x40000 + 0x1014, 0x100);
    EXPECT_FALSE(board_.fpga().overflowPending());
    write32(0x5C, 0x80000001);
    EXPECT_EQ(board_.fpga().pushCount(), 2u);
    // Disabled (bit 10), a new overflow waits.
    write32(0x40000 + 0x1014, 0x400);
    EXPECT_FALSE(board_.fpga().raiseOverflow());
    EXPECT_TRUE(board_.fpga().overflowPending());
    EXPECT_EQ(board_.fpga().pushCount(), 2u);
    write32(0x3B4, 0);
    nQXWEP220_tPageList_destroy(pages);
}

}  // namespace
}  // namespace qxtest
