// The PFI lines and the accessory link of the virtual KDX3 board at register level: what each PFI
// pin shows for its direction, output select, static output and external level; the watchdog's hold
// on the PFI lines and its end; the accessory's control, data, status and enable registers.
#include "support/tBenchTest.h"

#include <qx/bench/clock.h>
#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/wep/wepMemory.h>

#include <cstdint>

namespace qxtest {
namespace {

using qxhw::tDigitalLines;
using qxhw::tPRAXLink;

// Offsets in the KDX3 window.
constexpr std::uint64_t kPFIDirection = 0xA4;
constexpr std::uint64_t kPFISelect = 0xBA;
constexpr std::uint64_t kPFIStatic = 0xE0;
constexpr std::uint64_t kPFIInput = 0xE0;
constexpr std::uint64_t kDataOut = 0x10;
constexpr std::uint64_t kDataIn = 0x10;
constexpr std::uint64_t kControl = 0x12;
constexpr std::uint64_t kOutputEnable = 0x14;
constexpr std::uint64_t kStatus = 0x16;
constexpr std::uint64_t kDI = 0x530;
constexpr std::uint64_t kPFIEnables = kDI + 0x18;
constexpr std::uint64_t kLatchedPFI = kDI + 0x18;
constexpr std::uint64_t kDIOEnable = 0x4AC + 0x00;

class tPFILinesTest : public tBenchTest {
protected:
    void write8(std::uint64_t offset, std::uint8_t value) { nQXWEP100_memoryWrite8(board_.kdx3(offset), value); }
    void write16(std::uint64_t offset, std::uint16_t value) { nQXWEP100_memoryWrite16(board_.kdx3(offset), value); }
    void write32(std::uint64_t offset, std::uint32_t value) { nQXWEP100_memoryWrite32(board_.kdx3(offset), value); }
    std::uint8_t read8(std::uint64_t offset) { return nQXWEP100_memoryRead8(board_.kdx3(offset)); }
    std::uint16_t read16(std::uint64_t offset) { return nQXWEP100_memoryRead16(board_.kdx3(offset)); }
    void selectAll(std::uint8_t code) {
        for (std::uint64_t line = 0; line < tDigitalLines::kPFILineCount; ++line) write8(kPFISelect + line, code);
    }

    qxhw::tVirtualKDX3Board board_;
};

// An output PFI line shows the source its select names (16: the static latch; 11 on PFI 10: the
// accessory's signal, control bit 0; anything else: 0); an input line shows the external level.
TEST_F(tPFILinesTest, PinsFollowDirectionSelectsStaticOutputAndExternalLevels) {
    struct tCase {
        const char* name;
        std::uint16_t direction, staticOutput, external;
        std::uint8_t select, pfi10Select, control;
        std::uint16_t pins;
    } const cases[] = {
        {"all inputs", 0x0000, 0xFFFF, 0x1234, 16, 16, 0, 0x1234},
        {"outputs routed to the latch", 0xFFFF, 0xCAFE, 0x1234, 16, 16, 0, 0xCAFE},
        {"low byte outputs", 0x00FF, 0xAAAA, 0x5555, 16, 16, 0, 0x55AA},
        {"outputs not routed drive 0", 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0x0000},
        {"PFI 10 carries the accessory's signal", 0x0400, 0x0000, 0x0000, 16, 11, 0x01, 0x0400},
        {"the accessory's signal low", 0x0400, 0x0400, 0x0400, 16, 11, 0x00, 0x0000},
        {"code 11 elsewhere drives 0", 0x0401, 0x0000, 0x0000, 11, 11, 0x01, 0x0400},
        {"the accessory's signal on an input PFI 10", 0x0000, 0x0000, 0x0000, 16, 11, 0x01, 0x0000},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        selectAll(c.select);
        write8(kPFISelect + tDigitalLines::kAccessoryPFILine, c.pfi10Select);
        write8(kControl, c.control);
        write16(kPFIStatic, c.staticOutput);
        write16(kPFIDirection, c.direction);
        board_.lines().drivePFI(0xFFFF, c.external);
        EXPECT_EQ(read16(kPFIInput), c.pins);
        EXPECT_EQ(board_.lines().pfiPins(), c.pins);
    }
    EXPECT_EQ(board_.lines().pfiDirection(), 0x0000);
    EXPECT_EQ(board_.lines().pfiOutputSelect(3), 16);
    EXPECT_EQ(board_.lines().pfiOutputSelect(tDigitalLines::kAccessoryPFILine), 11);
}

// While the watchdog holds them, tristate lines float and driven lines show their safe level; the
// rest and, after the end, every line show what the triggers block programs. The changes are edges
// that change detection latches.
TEST_F(tPFILinesTest, TheWatchdogHoldOverridesTheProgrammedLinesUntilItEnds) {
    selectAll(tDigitalLines::kSelectStaticOutput);
    write16(kPFIStatic, 0x00F0);
    write16(kPFIDirection, 0x00FF);
    board_.lines().drivePFI(0xFFFF, 0x0F0F);
    ASSERT_EQ(read16(kPFIInput), 0x0FF0);
    write32(kPFIEnables, 0xFFFFFFFF);  // rising and falling on every PFI line
    (void)read16(kLatchedPFI);

    // Lines 4-5 float (external 0), 0-1 and 8-9 are driven (safe levels 1 and 0 each); line 0 is in
    // both and is driven.
    board_.lines().expirePFILines(0x0031, 0x0303, 0x0101);
    EXPECT_EQ(read16(kPFIInput), 0x0DC1);
    EXPECT_EQ(read16(kLatchedPFI), 0x0231);

    board_.lines().expirePFILines(0, 0x0001, 0x0000);  // a later hold replaces the first
    EXPECT_EQ(read16(kPFIInput), 0x0FF0);

    board_.lines().endPFIExpiry();
    EXPECT_EQ(read16(kPFIInput), 0x0FF0);
    write16(kPFIStatic, 0x00F1);
    EXPECT_EQ(read16(kPFIInput), 0x0FF1);
}

// Control reads back without its start strobe; a start keeps the status busy for a while of the
// hand clock; data out, the output enable and the DO block's enable are what was written.
TEST_F(tPFILinesTest, TheAccessoryLinkRegisters) {
    tPRAXLink& prax = board_.prax();
    write8(kControl, 0xA5);
    EXPECT_EQ(read8(kControl), 0xA5);
    EXPECT_EQ(read8(kStatus) & tPRAXLink::kBusy, 0);

    write8(kControl, 0xE5);  // start
    EXPECT_EQ(read8(kControl), 0xA5);
    EXPECT_EQ(prax.starts(), 1u);
    EXPECT_EQ(read8(kStatus) & tPRAXLink::kBusy, tPRAXLink::kBusy);
    qxbench::advanceClock(tPRAXLink::kBusyNanoseconds - 1);
    EXPECT_EQ(read8(kStatus) & tPRAXLink::kBusy, tPRAXLink::kBusy);
    qxbench::advanceClock(1);
    EXPECT_EQ(read8(kStatus) & tPRAXLink::kBusy, 0);
    write8(kControl, 0x25);
    EXPECT_EQ(prax.starts(), 1u);

    write8(kDataOut, 0x01);
    EXPECT_EQ(prax.serialDataOut(), 0x01);
    prax.setSerialDataIn(0x5A);
    EXPECT_EQ(read8(kDataIn), 0x5A);
    write8(kOutputEnable, 0x01);
    EXPECT_EQ(read8(kOutputEnable), 0x01);
    write8(kDIOEnable, 0x07);
    EXPECT_EQ(prax.dioEnable(), 0x07);
}

}  // namespace
}  // namespace qxtest
