// Reservation of the configuration ports: the rules of the roles and of the reserved flags as one
// table, the capability check, what a reservation writes to the bridge, and a bridge without ports.
#include "tConfigPortHelperTest.h"

#include "qxkdx3/tDrevokConfigPortBitBanging.gen.h"
#include "qxkdx3/tDrevokConfigPortFPGA.gen.h"
#include "qxkdx3/tDrevokConfigPortI2C.gen.h"
#include "qxkdx3/tDrevokConfigPortParallel.gen.h"
#include "qxkdx3/tDrevokConfigPortSPI.gen.h"

#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

class tReservationTest : public tConfigPortHelperTest {
protected:
    // One step: P parallel, F FPGA, I I2C, S SPI, X exclusive SPI, B bit-banging, R release. Returns
    // whether the reservation handed out a map (a release: whether it was accepted).
    static bool apply(tHelper& helper, char op, std::uint8_t port, tStatus2& status) {
        switch (op) {
        case 'P': return helper.reserveParallelPort(port, status) != nullptr;
        case 'F': return helper.reserveFPGAPort(port, status) != nullptr;
        case 'I': return helper.reserveI2CPort(port, status) != nullptr;
        case 'S': return helper.reserveSPIPort(port, 0, status) != nullptr;
        case 'X': return helper.reserveSPIPort(port, 1, status) != nullptr;
        case 'B': return helper.reserveBitBangingPort(port, status) != nullptr;
        default: helper.releasePort(port, status); return !status.isFatal();
        }
    }
};

struct tStep {
    char op;
    std::uint8_t port;
    std::uint32_t refusedAt;  // 0: accepted; else the line of the -50150
};

TEST_F(tReservationTest, RolesAndReservedFlagsDecideWhoGetsAPort) {
    struct tCase {
        const char* name;
        std::vector<tStep> steps;
    };
    const tCase cases[] = {
        {"a reserved port in any mode",
         {{'S', 0, 0}, {'S', 0, 377}, {'X', 0, 377}, {'P', 0, 420}, {'F', 0, 500}, {'I', 0, 460}, {'B', 0, 339}}},
        {"a second FPGA role until the first is released", {{'F', 1, 0}, {'F', 2, 500}, {'R', 1, 0}, {'F', 2, 0}}},
        {"a second parallel role", {{'P', 0, 0}, {'P', 1, 420}, {'R', 0, 0}, {'P', 1, 0}}},
        {"a second I2C role", {{'I', 2, 0}, {'I', 3, 460}, {'R', 2, 0}, {'I', 3, 0}}},
        {"SPI beside the exclusive SPI role",
         {{'X', 0, 0}, {'S', 1, 0}, {'S', 2, 0}, {'X', 3, 377}, {'R', 0, 0}, {'X', 3, 0}}},
        {"bit-banging and non-exclusive SPI hold no role", {{'B', 0, 0}, {'B', 1, 0}, {'S', 2, 0}, {'S', 3, 0}}},
        {"released ports are free in any mode", {{'X', 1, 0}, {'R', 1, 0}, {'I', 1, 0}, {'R', 1, 0}, {'F', 1, 0}}},
        {"a release frees only the role its port held", {{'P', 0, 0}, {'F', 1, 0}, {'R', 0, 0}, {'F', 2, 500}}},
        {"release of a free port", {{'R', 0, 527}}},
        {"ports beyond the bridge's count", {{'S', 4, 377}, {'P', 4, 420}, {'F', 200, 500}, {'R', 4, 527}}},
    };
    rebuildBoard(allCapable());
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto helper = buildClean();
        for (const tStep& step : c.steps) {
            SCOPED_TRACE(::testing::Message() << step.op << int(step.port));
            tStatus2 status;
            const bool granted = apply(*helper, step.op, step.port, status);
            if (step.refusedAt == 0) {
                EXPECT_TRUE(granted);
                EXPECT_EQ(reportOf(status), kClean);
            } else {
                EXPECT_FALSE(granted);
                EXPECT_EQ(reportOf(status), helperReport(-50150, step.refusedAt));
            }
        }
    }
}

// The default board: port 0 SPI, parallel and bit-banging; port 1 SPI, FPGA loading and
// bit-banging; ports 2 and 3 I2C and bit-banging.
TEST_F(tReservationTest, APortTakesOnlyTheModesItIsCapableOf) {
    const tStep steps[] = {
        {'P', 1, 420}, {'F', 0, 500}, {'I', 1, 460}, {'S', 2, 377}, {'X', 3, 377},
        {'B', 3, 0},   {'F', 1, 0},   {'I', 2, 0},   {'P', 0, 0},
    };
    auto helper = buildClean();
    for (const tStep& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.op << int(step.port));
        tStatus2 status;
        EXPECT_EQ(apply(*helper, step.op, step.port, status), step.refusedAt == 0);
        EXPECT_EQ(reportOf(status), step.refusedAt == 0 ? kClean : helperReport(-50150, step.refusedAt));
    }
}

// The mode field of the port, the role's active-port field, and the block's flush read; a refusal
// reads the capabilities and writes nothing.
TEST_F(tReservationTest, AReservationSwitchesThePortsModeAndRole) {
    rebuildBoard(allCapable());
    struct tCase {
        char op;
        std::uint8_t port;
        tAccessLog writes;
    };
    // Rebooted block: modes 0xFFFFFF14, active ports 0x100.
    const tCase cases[] = {
        {'P', 3, {W(0x514, 0xFFFF0F14), W(0x510, 0x103)}},
        {'F', 2, {W(0x514, 0xFFFFF114), W(0x510, 0x200)}},
        {'I', 3, {W(0x514, 0xFFFF3F14), W(0x510, 0x30100)}},
        {'S', 2, {W(0x514, 0xFFFFF414)}},
        {'B', 0, {W(0x514, 0xFFFFFF12)}},
        // Port 0 is in SPI mode already; the mode register still goes out once, dirty since the map
        // took its shadow from the bridge.
        {'X', 0, {W(0x514, 0xFFFFFF14)}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.op << int(c.port));
        rebuildBoard(allCapable());
        auto helper = buildClean();
        startLog();
        tStatus2 status;
        ASSERT_TRUE(apply(*helper, c.op, c.port, status));
        tAccessLog expected{R64(0x508, 0x1F1F1F1F1F1F1F1F)};
        expected.insert(expected.end(), c.writes.begin(), c.writes.end());
        expected.push_back(R(0x410, 0x00010001));
        EXPECT_EQ(takeLog(), expected);
    }
    auto helper = buildClean();
    tStatus2 status;
    ASSERT_TRUE(helper->reserveFPGAPort(1, status));
    startLog();
    EXPECT_EQ(helper->reserveFPGAPort(2, status), nullptr);
    EXPECT_EQ(takeLog(), tAccessLog{});  // the role is taken: not even the capabilities are read
    status.clear();
    ASSERT_TRUE(helper->reserveBitBangingPort(2, status));
    startLog();
    EXPECT_EQ(helper->reserveSPIPort(2, 0, status), nullptr);
    EXPECT_EQ(takeLog(), tAccessLog{});
}

TEST_F(tReservationTest, ABridgeWithoutPortsRefusesEveryReservation) {
    qxhw::tConfigPortContents contents = allCapable(0);
    rebuildBoard(contents);
    startLog();
    auto helper = buildClean();
    EXPECT_EQ(helper->getPortCount(), 0u);
    // Port 0's SPI words, the port-block map's reads and the port count; no memory target is written.
    for (const auto& a : takeLog()) EXPECT_NE(a.kind, qxbench::tAccess::kWrite) << a;
    const std::pair<char, std::uint32_t> kinds[] = {{'P', 420}, {'F', 500}, {'I', 460}, {'S', 377},
                                                    {'X', 377}, {'B', 339}, {'R', 527}};
    for (const auto& [op, line] : kinds) {
        SCOPED_TRACE(op);
        tStatus2 status;
        EXPECT_FALSE(apply(*helper, op, 0, status));
        EXPECT_EQ(reportOf(status), helperReport(-50150, line));
    }
}

TEST_F(tReservationTest, AnIncomingErrorReservesNothing) {
    auto helper = buildClean();
    startLog();
    for (char op : {'P', 'F', 'I', 'S', 'X', 'B', 'R'}) {
        SCOPED_TRACE(op);
        tStatus2 status;
        makeFailed(status);
        apply(*helper, op, 0, status);
        EXPECT_EQ(status.getCode(), kIncomingError);
    }
    EXPECT_EQ(takeLog(), tAccessLog{});
    tStatus2 status;
    EXPECT_NE(helper->reserveSPIPort(0, 0, status), nullptr);
}

// The handed-out maps are the port's maps over the port's 16 bytes.
TEST_F(tReservationTest, TheMapsHandedOutAddressThePortsBlock) {
    rebuildBoard(allCapable());
    auto helper = buildClean();
    tStatus2 status;
    nQXKDX3100::tDrevokConfigPortSPI* spi = helper->reserveSPIPort(2, 0, status);
    ASSERT_NE(spi, nullptr);
    startLog();
    spi->WriteModeRegister.setDataBitCount(8, &status);
    spi->WriteModeRegister.flush(&status, false);
    EXPECT_EQ(takeLog(), (tAccessLog{W(0x5A8, 0x08000000)}));
    EXPECT_EQ(status.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
