// Memory windows of the configuration ports: placement in the page region as a table, the states a
// window operation refuses, unmapping from the helper's own record whatever the window register
// holds, moving the target, and transfers through a window to an SPI memory on the port.
#include "tConfigPortHelperTest.h"

#include "qxkdx3/iKDX3BusAccessor.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/hw/spiMemory.h>

#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

class tWindowTest : public tConfigPortHelperTest {
protected:
    tWindowTest() { rebuildBoard(allCapable()); }

    // A helper with ports 0 to 3 reserved in SPI mode.
    std::unique_ptr<tHelper> buildReserved() {
        auto helper = buildClean();
        tStatus2 status;
        for (std::uint8_t p = 0; p < 4; ++p) EXPECT_NE(helper->reserveSPIPort(p, 0, status), nullptr);
        return helper;
    }
};

struct tMapping {
    std::uint8_t port;
    std::uint32_t size;
    std::uint32_t lowest;
    std::uint32_t windowRegister;  // what the bridge then holds; 0 when refused
    std::uint32_t refusedAt;       // the line of the -50150
};

TEST_F(tWindowTest, WindowsArePlacedAtTheFirstFitOfTheRegion) {
    struct tCase {
        const char* name;
        std::vector<tMapping> mappings;
    };
    const tCase cases[] = {
        {"100 bytes take one page", {{0, 100, 0, 0x5088, 0}}},
        {"256 bytes take one page", {{0, 256, 0, 0x5088, 0}}},
        {"257 bytes take 512", {{0, 257, 0, 0x5089, 0}}},
        {"at the lowest address", {{1, 100, 0x11000, 0x11088, 0}}},
        {"at the first page above the lowest address", {{1, 100, 0x11001, 0x11188, 0}}},
        {"a lowest address below the region", {{0, 100, 0x100, 0x5088, 0}}},
        {"a lowest address above the region", {{0, 100, 0x30000, 0, 607}}},
        {"first fit after a used page", {{0, 256, 0, 0x5088, 0}, {1, 512, 0, 0x5189, 0}, {2, 256, 0, 0x5388, 0}}},
        {"256 pages fit once", {{0, 0x10000, 0, 0x5090, 0}, {1, 0x10000, 0, 0, 607}, {1, 0x8000, 0, 0x1508F, 0}}},
        {"512 pages never fit", {{0, 0x20000, 0, 0, 607}, {0, 0xFFFFFFFF, 0, 0, 607}}},
        // Pages 0 to 415 in use: 16 free pages remain, but the last page is never part of a window.
        {"the region's last page",
         {{0, 0x10000, 0, 0x5090, 0},
          {1, 0x8000, 0, 0x1508F, 0},
          {2, 0x2000, 0, 0x1D08D, 0},
          {3, 0x1000, 0, 0, 607},
          {3, 0x800, 0, 0x1F08B, 0}}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto helper = buildReserved();
        for (const tMapping& m : c.mappings) {
            SCOPED_TRACE(::testing::Message() << "port " << int(m.port) << ", size 0x" << std::hex << m.size);
            tStatus2 status;
            nQXKDX3100::iKDX3BusAccessor* window = helper->mapPortMemory(m.port, m.size, status, m.lowest);
            EXPECT_EQ(windowRegister(m.port), m.windowRegister);
            if (m.refusedAt == 0) {
                ASSERT_NE(window, nullptr);
                EXPECT_EQ(reportOf(status), kClean);
                EXPECT_TRUE(ports().windowEnabled(m.port));
                EXPECT_EQ(static_cast<nQXKDX3100::tDrevokKDX3BusAccessor*>(window)->getWindowSize(),
                          ports().windowSize(m.port));
            } else {
                EXPECT_EQ(window, nullptr);
                EXPECT_EQ(reportOf(status), helperReport(-50150, m.refusedAt));
            }
        }
    }
}

TEST_F(tWindowTest, AWindowNeedsAReservedPortWithoutOne) {
    auto helper = buildClean();
    tStatus2 status;
    EXPECT_EQ(helper->mapPortMemory(0, 100, status, 0), nullptr);
    EXPECT_EQ(reportOf(status), helperReport(-50150, 570));
    status.clear();
    ASSERT_NE(helper->reserveSPIPort(0, 0, status), nullptr);
    ASSERT_NE(helper->mapPortMemory(0, 100, status, 0), nullptr);
    EXPECT_EQ(helper->mapPortMemory(0, 100, status, 0), nullptr);
    EXPECT_EQ(reportOf(status), helperReport(-50150, 570));
    status.clear();
    EXPECT_EQ(helper->mapPortMemory(4, 100, status, 0), nullptr);
    EXPECT_EQ(reportOf(status), helperReport(-50150, 570));

    // A port with a window cannot be released; once unmapped it can, and its pages serve another port.
    status.clear();
    helper->releasePort(0, status);
    EXPECT_EQ(reportOf(status), helperReport(-50150, 527));
    status.clear();
    helper->unmapPortMemory(0, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(windowRegister(0), 0u);
    EXPECT_EQ(targetRegister(0), 0u);
    EXPECT_FALSE(ports().windowEnabled(0));
    helper->releasePort(0, status);
    EXPECT_EQ(reportOf(status), kClean);
    ASSERT_NE(helper->reserveSPIPort(1, 0, status), nullptr);
    EXPECT_NE(helper->mapPortMemory(1, 100, status, 0), nullptr);
    EXPECT_EQ(windowRegister(1), 0x5088u);
    EXPECT_EQ(reportOf(status), kClean);
    helper->unmapPortMemory(0, status);
    EXPECT_EQ(reportOf(status), helperReport(-50150, 661));
    // Unmapped, a port maps again elsewhere.
    status.clear();
    helper->unmapPortMemory(1, status);
    EXPECT_NE(helper->mapPortMemory(1, 0x200, status, 0x11000), nullptr);
    EXPECT_EQ(windowRegister(1), 0x11089u);
    EXPECT_EQ(reportOf(status), kClean);
}

// Unmapping frees the pages the helper mapped the window on, whatever the window register holds by
// then (a reboot clears it): port 0's page is free again for port 2, port 1's stays in use.
TEST_F(tWindowTest, UnmappingFollowsTheHelpersOwnRecordWhateverTheWindowRegisterHolds) {
    struct tCase {
        const char* name;
        std::uint32_t poked;  // into port 0's window register after mapping 0x5088
    };
    const tCase cases[] = {
        {"cleared, as a reboot leaves it", 0},
        {"window disabled", 0x5008},
        {"window below the region", 0x4088},
        {"window beyond the region", 0x20088},
        {"window ending at the region's end", 0x1F88C},
        {"window over another port's page", 0x5188},
        {"window over free pages", 0x6088},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto helper = buildReserved();
        tStatus2 status;
        ASSERT_NE(helper->mapPortMemory(0, 100, status, 0), nullptr);
        ASSERT_NE(helper->mapPortMemory(1, 100, status, 0), nullptr);
        ASSERT_EQ(windowRegister(1), 0x5188u);
        bar().poke32(0xC0, c.poked);
        startLog();
        helper->unmapPortMemory(0, status);
        EXPECT_EQ(takeLog(), (tAccessLog{W(0xE0, 0), W(0xC0, 0)}));
        EXPECT_EQ(reportOf(status), kClean);
        helper->releasePort(0, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_NE(helper->mapPortMemory(2, 100, status, 0), nullptr);
        EXPECT_EQ(windowRegister(2), 0x5088u);
        EXPECT_NE(helper->mapPortMemory(3, 0x200, status, 0), nullptr);
        EXPECT_EQ(windowRegister(3), 0x5289u);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

TEST_F(tWindowTest, TheTargetMovesOnlyForAnEnabledWindowInPageSteps) {
    auto helper = buildReserved();
    tStatus2 status;
    helper->setPortMemoryTarget(0, 0x100, status);
    EXPECT_EQ(reportOf(status), helperReport(-50150, 727));  // no window yet
    status.clear();
    ASSERT_NE(helper->mapPortMemory(0, 100, status, 0), nullptr);
    startLog();
    helper->setPortMemoryTarget(0, 0x180, status);
    EXPECT_EQ(reportOf(status), helperReport(-50150, 727));
    EXPECT_EQ(takeLog(), tAccessLog{});
    status.clear();
    startLog();
    helper->setPortMemoryTarget(0, 0x12300, status);
    EXPECT_EQ(takeLog(), (tAccessLog{R(0xC0, 0x5088), W(0xE0, 0x12300)}));
    EXPECT_EQ(reportOf(status), kClean);
    bar().poke32(0xC0, 0x5008);
    helper->setPortMemoryTarget(0, 0x200, status);
    EXPECT_EQ(reportOf(status), helperReport(-50150, 735));
    EXPECT_EQ(targetRegister(0), 0x12300u);
    bar().poke32(0xC0, 0x5088);
}

// A window that does not fit the bridge's BAR space is not taken: bit 7 reads back clear.
TEST_F(tWindowTest, AWindowTheBridgeDoesNotTakeIsAnErrorAndKeepsNoPages) {
    rebuildBoard(allCapable(), 0x12000);
    auto helper = buildReserved();
    tStatus2 status;
    EXPECT_EQ(helper->mapPortMemory(0, 100, status, 0x12000), nullptr);
    EXPECT_EQ(reportOf(status), helperReport(-50150, 615));
    EXPECT_EQ(windowRegister(0) & 0x80, 0u);
    EXPECT_FALSE(ports().windowEnabled(0));
    status.clear();
    helper->releasePort(0, status);  // the port has no window
    EXPECT_EQ(reportOf(status), kClean);
    // The refused window's page (52) is free for a window over pages 48 to 63.
    EXPECT_NE(helper->mapPortMemory(1, 0x1000, status, 0x11000), nullptr);
    EXPECT_EQ(windowRegister(1), 0x1108Cu);
    EXPECT_EQ(reportOf(status), kClean);
}

TEST_F(tWindowTest, TransfersThroughAWindowReachTheDeviceOnItsPortAtTheTarget) {
    qxhw::tSpiMemory memory0(0x1000, 0);
    qxhw::tSpiMemory memory1(0x1000, 0);
    ports().attach(0, &memory0);
    ports().attach(1, &memory1);
    auto helper = buildReserved();
    tStatus2 status;

    // Before mapping, the page region is plain BAR space: nothing reaches a device.
    nQXWEP100_memoryWrite8(at(0x5010), 0xEE);
    EXPECT_EQ(memory0.accesses(), 0u);

    nQXKDX3100::iKDX3BusAccessor* window = helper->mapPortMemory(0, 100, status, 0);
    ASSERT_NE(window, nullptr);
    window->write8(0x10, 0xAB, nullptr);
    window->write32(0x20, 0x11223344, nullptr);
    EXPECT_EQ(memory0.bytes()[0x10], 0xAB);
    EXPECT_EQ((std::vector<std::uint8_t>(memory0.bytes().begin() + 0x20, memory0.bytes().begin() + 0x24)),
              (std::vector<std::uint8_t>{0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(window->read32(0x20, nullptr), 0x11223344u);
    memory0.bytes()[0x40] = 0x5A;
    EXPECT_EQ(window->read8(0x40, nullptr), 0x5A);

    helper->setPortMemoryTarget(0, 0x300, status);
    window->write8(0x10, 0xCD, nullptr);
    EXPECT_EQ(memory0.bytes()[0x310], 0xCD);
    EXPECT_EQ(memory0.bytes()[0x10], 0xAB);
    EXPECT_EQ(window->read8(0x10, nullptr), 0xCD);

    // A second port's window reaches its own device.
    nQXKDX3100::iKDX3BusAccessor* window1 = helper->mapPortMemory(1, 100, status, 0);
    ASSERT_NE(window1, nullptr);
    window1->write16(0x2, 0xBEEF, nullptr);
    EXPECT_EQ(memory1.bytes()[2], 0xEF);
    EXPECT_EQ(memory1.bytes()[3], 0xBE);
    EXPECT_EQ(memory0.bytes()[2], 0);
    EXPECT_EQ(reportOf(status), kClean);

    // After unmapping, accesses at the old window's place reach nothing.
    helper->unmapPortMemory(0, status);
    const std::uint64_t accesses = memory0.accesses();
    nQXWEP100_memoryWrite8(at(0x5010), 0x77);
    nQXWEP100_memoryRead32(at(0x5020));
    EXPECT_EQ(memory0.accesses(), accesses);
    EXPECT_EQ(memory0.bytes()[0x10], 0xAB);
    EXPECT_EQ(memory0.bytes()[0x310], 0xCD);
    helper->unmapPortMemory(1, status);
    EXPECT_EQ(reportOf(status), kClean);
}

}  // namespace
}  // namespace qxtest
