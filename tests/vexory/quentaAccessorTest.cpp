// The path to the 8-bit board FPGA: configuration port 1 reserved as an SPI port, its window mapped
// and the SPI engine programmed for the FPGA's format, through the helper and the virtual bridge.
#include "vexory/tQuentaBoardFixture.h"

#include "support/makeFailed.h"
#include "support/tReport.h"

#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"
#include "qxkdx3/tDrevokConfigPortSPI.gen.h"

#include <functional>
#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXORLP100::tQuenta;
using nQXVEXORLP100::tQuentaFPGARegisterAccessor;

const tReport kRefusedAccess{-50150, "qxkavrlp/vexory/tQuentaFPGARegisterAccessor", 120};

class tQuentaAccessor : public tQuentaBoardTest {
protected:
    // What the bridge holds in port 1's block when the helper takes it over: bit 30 of the bus
    // settings set, and every bit of the prefix register.
    tQuentaAccessor() {
        bar0_.poke32(kPort1Block + 0x0, 0x7EBD1480);
        bar0_.poke32(kPort1Block + 0xC, 0xA1B2C3D4);
    }
};

// Each SPI register is written once, with the FPGA's format; bit 30 of the bus settings and the
// prefix register's other bits keep what the bridge held.
TEST_F(tQuentaAccessor, ProgramsTheSPIEngineOnceAndReachesTheFpga) {
    tStatus2 status;
    startLog();
    auto accessor = std::make_unique<tQuentaFPGARegisterAccessor>(helper_, 0, &status);
    const tAccessLog built = log();
    ASSERT_EQ(status.getCode(), 0);
    tAccessLog spiWrites;
    for (const tRegisterAccess& a : built)
        if (a.kind == qxbench::tAccess::kWrite && a.offset >= kPort1Block && a.offset < kPort1Block + 16)
            spiWrites.push_back(a);
    EXPECT_EQ(spiWrites, (tAccessLog{W(kPort1Block + 0x0, 0x4404440C), W(kPort1Block + 0x4, 0x08060102),
                                     W(kPort1Block + 0x8, 0x08060002), W(kPort1Block + 0xC, 0xA100C303)}));
    EXPECT_EQ(fpgaAccesses(built), tAccessLog{});
    EXPECT_NE(accessor->spiPort, nullptr);
    ASSERT_NE(accessor->window, nullptr);
    EXPECT_EQ(accessor->portHelper, helper_);
    EXPECT_TRUE(ports_.windowEnabled(1));
    EXPECT_EQ(ports_.windowOffset(1), kWindow);
    EXPECT_EQ(ports_.windowSize(1), 0x100u);
    EXPECT_TRUE(qxhw::tQuentaFpga::speaksFormat(ports_.state(1)));

    // The date stamps the FPGA was given, a scratch round trip, one byte transfer each.
    startLog();
    std::uint8_t dates[12];
    for (std::uint32_t a = 0; a < 12; ++a) dates[a] = tQuenta::tReg8IODirect32::read(accessor.get(), a, &status);
    tQuenta::tReg8IODirect32::write(accessor.get(), 0x0C, 0x5A, &status);
    const std::uint8_t scratch = tQuenta::tReg8IODirect32::read(accessor.get(), 0x0C, &status);
    const tAccessLog used = fpgaAccesses(log());
    EXPECT_EQ(used.size(), 14u);
    EXPECT_EQ(used[12], wr(0x0C, 1, 0x5A));
    EXPECT_EQ(used[13], rd(0x0C, 1, 0x5A));
    const std::uint8_t expected[12] = {0x24, 0x03, 0x15, 0x10, 0x24, 0x05, 0x02, 0x09, 0x23, 0x11, 0x20, 0x08};
    for (std::uint32_t a = 0; a < 12; ++a) EXPECT_EQ(dates[a], expected[a]) << a;
    EXPECT_EQ(scratch, 0x5A);
    EXPECT_EQ(fpga_.lostTransfers(), 0u);
    // Under an error: all ones read, nothing written, no transfer.
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    EXPECT_EQ(tQuenta::tReg8IODirect32::read(accessor.get(), 0x0C, &failed), 0xFF);
    tQuenta::tReg8IODirect32::write(accessor.get(), 0x0C, 0x11, &failed);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(status.getCode(), 0);

    accessor.reset();
    EXPECT_FALSE(ports_.windowEnabled(1));
    EXPECT_TRUE(port1Free());
}

// A simulated device: nothing reserved or mapped, reads 0xCC, writes dropped; its destruction gives
// back nothing (here port 1 belongs to someone else meanwhile).
TEST_F(tQuentaAccessor, DisabledTouchesNoPort) {
    tStatus2 status;
    startLog();
    auto accessor = std::make_unique<tQuentaFPGARegisterAccessor>(helper_, 1, &status);
    EXPECT_EQ(tQuenta::tReg8IODirect32::read(accessor.get(), 0x00, &status), 0xCC);
    tQuenta::tReg8IODirect32::write(accessor.get(), 0x0C, 0x5A, &status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(accessor->spiPort, nullptr);
    EXPECT_EQ(accessor->window, nullptr);
    EXPECT_EQ(status.getCode(), 0);
    tStatus2 other;
    ASSERT_NE(helper_->reserveSPIPort(1, 0, other), nullptr);
    accessor.reset();
    EXPECT_FALSE(port1Free());
    helper_->releasePort(1, other);
    EXPECT_EQ(other.getCode(), 0);
}

// An error on entry: the helper is kept, nothing is reserved, destruction calls nothing, and the
// accessor that never opened reads all ones.
TEST_F(tQuentaAccessor, ConstructionUnderAnError) {
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    {
        tQuentaFPGARegisterAccessor accessor(helper_, 0, &failed);
        EXPECT_EQ(accessor.portHelper, helper_);
        EXPECT_EQ(accessor.spiPort, nullptr);
        EXPECT_EQ(accessor.window, nullptr);
        EXPECT_EQ(tQuenta::tReg8IODirect32::read(&accessor, 0x00, nullptr), 0xFF);
    }
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(failed.getCode(), kIncomingError);
    EXPECT_TRUE(port1Free());
}

// One accessor per board: a second one is refused with -50150, and its destruction leaves the first
// one's port and window alone.
TEST_F(tQuentaAccessor, PortOneTakenTwice) {
    tStatus2 status;
    auto first = std::make_unique<tQuentaFPGARegisterAccessor>(helper_, 0, &status);
    ASSERT_EQ(status.getCode(), 0);
    tStatus2 second;
    auto again = std::make_unique<tQuentaFPGARegisterAccessor>(helper_, 0, &second);
    EXPECT_EQ(second.getCode(), -50150);
    EXPECT_EQ(again->spiPort, nullptr);
    EXPECT_EQ(again->window, nullptr);
    again.reset();
    EXPECT_TRUE(ports_.windowEnabled(1));
    tQuenta::tReg8IODirect32::write(first.get(), 0x0C, 0xA5, &status);
    EXPECT_EQ(tQuenta::tReg8IODirect32::read(first.get(), 0x0C, &status), 0xA5);
    EXPECT_EQ(status.getCode(), 0);
    first.reset();
    EXPECT_TRUE(port1Free());
}

// An accessor without a helper is refused rather than followed.
TEST_F(tQuentaAccessor, NoHelper) {
    tStatus2 status;
    { tQuentaFPGARegisterAccessor accessor(nullptr, 0, &status); }
    EXPECT_EQ(status.getCode(), -50004);
    ASSERT_NE(status.description, nullptr);
    EXPECT_EQ(status.description->getLineNumber(), 48u);
    tQuentaFPGARegisterAccessor simulated(nullptr, 1, nullptr);
    EXPECT_EQ(tQuenta::tReg8IODirect32::read(&simulated, 0x1A, nullptr), 0xCC);
}

// A construction that failed gives back at once what it took (its port pointer cleared with the port)
// and refuses every access with -50150 instead of answering as an absent device would.
TEST_F(tQuentaAccessor, AFailedConstructionHoldsNothingAndReportsEveryAccess) {
    tStatus2 other;
    struct tCase {
        const char* name;
        std::function<std::unique_ptr<tQuentaFPGARegisterAccessor>(tStatus2&)> build;
        std::int32_t code;
        bool port1FreeAfter;
    };
    const tCase cases[] = {
        {"an incoming error",
         [&](tStatus2& s) {
             makeFailed(s);
             return std::make_unique<tQuentaFPGARegisterAccessor>(helper_, 0, &s);
         },
         kIncomingError, true},
        {"no helper", [&](tStatus2& s) { return std::make_unique<tQuentaFPGARegisterAccessor>(nullptr, 0, &s); },
         -50004, true},
        {"port 1 held by another user",
         [&](tStatus2& s) {
             EXPECT_NE(helper_->reserveSPIPort(1, 0, other), nullptr);
             return std::make_unique<tQuentaFPGARegisterAccessor>(helper_, 0, &s);
         },
         -50150, false},
        {"the window's accessor not allocated",
         [&](tStatus2& s) {
             qxbench::failNthAllocation(1);
             auto accessor = std::make_unique<tQuentaFPGARegisterAccessor>(helper_, 0, &s);
             qxbench::clearAllocationFaults();
             return accessor;
         },
         -50352, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        auto accessor = c.build(status);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(accessor->spiPort, nullptr);
        EXPECT_EQ(accessor->window, nullptr);
        EXPECT_FALSE(ports_.windowEnabled(1));
        EXPECT_EQ(port1Free(), c.port1FreeAfter);

        startLog();
        tStatus2 read, write;
        EXPECT_EQ(tQuenta::tReg8IODirect32::read(accessor.get(), 0x00, &read), 0xFF);
        tQuenta::tReg8IODirect32::write(accessor.get(), 0x0C, 0x5A, &write);
        EXPECT_EQ(log(), tAccessLog{});
        EXPECT_EQ(reportOf(read), kRefusedAccess);
        EXPECT_EQ(reportOf(write), kRefusedAccess);
        accessor.reset();
        if (!c.port1FreeAfter) helper_->releasePort(1, other);
        EXPECT_TRUE(port1Free());
        EXPECT_EQ(other.getCode(), 0);
    }
}

// Only the window's 256 bytes are FPGA addresses: one past its end, or far past, is refused with
// -50150 and reaches nothing (it would land on BAR 0 beyond the window); its last byte is reached.
TEST_F(tQuentaAccessor, AddressesPastTheWindowAreRefused) {
    tStatus2 status;
    auto accessor = std::make_unique<tQuentaFPGARegisterAccessor>(helper_, 0, &status);
    ASSERT_EQ(status.getCode(), 0);
    for (const std::uint32_t address : {0x100u, 0xFF0u, 0x1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(address);
        startLog();
        tStatus2 read, write;
        EXPECT_EQ(accessor->read8(address, &read), 0xFF);
        accessor->write8(address, 0x5A, &write);
        EXPECT_EQ(log(), tAccessLog{});
        EXPECT_EQ(reportOf(read), kRefusedAccess);
        EXPECT_EQ(reportOf(write), kRefusedAccess);
    }
    startLog();
    accessor->write8(0xFF, 0x5A, &status);
    accessor->read8(0xFF, &status);
    const tAccessLog last = fpgaAccesses(log());
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].offset, 0xFFu);
    EXPECT_EQ(last[1].offset, 0xFFu);
    EXPECT_EQ(status.getCode(), 0);
}

// The FPGA speaks only its format: a port reprogrammed behind the accessor's back reads all ones and
// loses writes.
TEST_F(tQuentaAccessor, TheFpgaAnswersOnlyInItsFormat) {
    tStatus2 status;
    auto accessor = std::make_unique<tQuentaFPGARegisterAccessor>(helper_, 0, &status);
    bar0_.poke32(kPort1Block + 0x8, 0x08050002);  // five address bits
    EXPECT_EQ(tQuenta::tReg8IODirect32::read(accessor.get(), 0x00, &status), 0xFF);
    tQuenta::tReg8IODirect32::write(accessor.get(), 0x0C, 0x77, &status);
    EXPECT_EQ(fpga_.lostTransfers(), 2u);
    EXPECT_EQ(fpga_.writesAt(0x0C), std::vector<std::uint8_t>{});
    bar0_.poke32(kPort1Block + 0x8, 0x08060002);
    EXPECT_EQ(tQuenta::tReg8IODirect32::read(accessor.get(), 0x00, &status), 0x24);
}

// The bridge does not take a window that lies outside its BAR: construction fails and port 1 is free
// once the accessor is gone.
class tQuentaAccessorWithoutRoom : public tQuentaBoardTest {
protected:
    tQuentaAccessorWithoutRoom() : tQuentaBoardTest(0x11080) {}
};

TEST_F(tQuentaAccessorWithoutRoom, WindowNotEnabled) {
    tStatus2 status;
    auto accessor = std::make_unique<tQuentaFPGARegisterAccessor>(helper_, 0, &status);
    EXPECT_EQ(status.getCode(), -50150);
    EXPECT_EQ(accessor->window, nullptr);
    EXPECT_FALSE(ports_.windowEnabled(1));
    EXPECT_TRUE(port1Free());
    tStatus2 read;
    EXPECT_EQ(tQuenta::tReg8IODirect32::read(accessor.get(), 0x00, &read), 0xFF);
    EXPECT_EQ(reportOf(read), kRefusedAccess);
    accessor.reset();
    EXPECT_TRUE(port1Free());
}

}  // namespace
}  // namespace qxtest
