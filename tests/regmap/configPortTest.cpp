// The configuration-port block's map over the virtual bridge: what construction reads, the first
// flush writing the bridge's own settings back, the field tables of the 32- and 64-bit registers, the
// direct registers, the identifiers outside the register family, and operations under an error.
#include "regmap/configPortFixture.h"

#include "qxkdx3/tDrevokConfigPort.gen.h"

#include <functional>
#include <iterator>
#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tDrevokConfigPort;

// Drives tDrevokConfigPort against a register file that holds the bridge's settings, and checks
// shadows, dirty marks, status codes and the access log. Construction and reset load shadows from
// the hardware and mark them dirty; a flush writes a marked shadow and clears its mark, and a
// refresh goes the other way. Tests therefore build a map first, settle it where leftover marks
// would disturb them, restart the log and then act. The register file outlives each map, so what
// one map writes is what the next one reads.
class tConfigPortMap : public tConfigPortTest {
protected:
    tConfigPortMap() {
        // Settings beyond the rebooted block's, so that every register read at construction shows.
        for (const auto& [offset, value] : kSettings) file_.poke32(offset, value);
        // The scratch registers are 64 bits wide and need one poke of 8 bytes each; the table's
        // values are written as 32 bits.
        file_.poke(0x550, 8, kScratch0);
        file_.poke(0x558, 8, kScratch1);
    }

    // Replaces the map of an earlier call, so references returned before then no longer hold. The
    // new map reads its settings from the register file as it stands at that moment.
    tDrevokConfigPort& build(tStatus2* status = nullptr) {
        map_ = std::make_unique<tDrevokConfigPort>(&blockAccessor_, status);
        return *map_;
    }
    // Flushes every register that construction left dirty; the shadow-only identifiers have nothing to
    // write, so their marks are cleared.
    void settle(tDrevokConfigPort& m) { flushEveryWritable(m); }

    // The constructor pokes these values, and the write-back test later pokes their complements. A
    // changed value must be followed in the expected logs and shadows, which repeat the numbers.
    static constexpr std::pair<std::uint32_t, std::uint32_t> kSettings[] = {
        {0x444, 0x00000001},
        {0x450, 0x00011000},
        {0x458, 0x00004000},
        {0x500, 0x0000A5A5},
        {0x504, 0x000000FF},
        {0x538, 0x00000012},
        // Read-only and direct registers, which construction must not read.
        {0x440, 0x0000000F},
        {0x448, 0x00000104},
        {0x528, 0x00000001},
        {0x534, 0x00010100},
        {0x53C, 0x000000AB},
    };
    // The two halves differ, and differ from those of the other scratch register, so swapped
    // halves or swapped registers show up.
    static constexpr std::uint64_t kScratch0 = 0x1111222233334444;
    static constexpr std::uint64_t kScratch1 = 0x5555666677778888;

    // Declared in the derived class, so the map is destroyed before the accessor it points to.
    std::unique_ptr<tDrevokConfigPort> map_;
};

TEST_F(tConfigPortMap, ConstructionReadsTheBridgesSettingsAndWritesNothing) {
    tStatus2 status;
    startLog();
    tDrevokConfigPort& m = build(&status);
    EXPECT_EQ(status.getCode(), 0);
    // Ten reads in rising order of offset, the scratch registers as single 8-byte accesses. The
    // values at 0x510 and 0x514 are those of the rebooted block, as the settings table leaves them
    // alone.
    EXPECT_EQ(log(), (tAccessLog{rd(0x444, 4, 0x00000001), rd(0x450, 4, 0x00011000), rd(0x458, 4, 0x00004000),
                                 rd(0x500, 4, 0x0000A5A5), rd(0x504, 4, 0x000000FF), rd(0x510, 4, 0x00000100),
                                 rd(0x514, 4, 0xFFFFFF14), rd(0x538, 4, 0x00000012), rd(0x550, 8, kScratch0),
                                 rd(0x558, 8, kScratch1)}));

    struct tState {
        const char* name;
        std::uint32_t id;
        std::function<std::uint64_t(tDrevokConfigPort&)> shadow;  // null: no shadow
        std::uint64_t value;
        // The mark is independent of a read: the I2C command is marked though nothing was read for
        // it, and so are the first two shadow-only identifiers.
        std::uint8_t dirty;
        // Whether reg has an entry for the identifier. Code that walks reg must allow for null at
        // the others.
        bool inFamily;
    };
    using M = tDrevokConfigPort;
    // Each row must stand at the index of its identifier only for the reader's sake, as the checks
    // use the id column; the shadow column shows 0 for readable registers that construction leaves
    // unread, such as the load status.
    const tState states[] = {
        {"shadow only 0", 0, [](M& m) { return m.ShadowOnly0Register.shadow; }, 0, 1, false},
        {"shadow only 1", 1, [](M& m) { return m.ShadowOnly1Register.shadow; }, 0, 1, false},
        {"flash control", 2, [](M& m) { return m.FlashControlStatusRegister.shadow; }, 0, 0, true},
        {"loading control", 3, nullptr, 0, 0, true},
        {"loading mode", 4, [](M& m) { return m.FPGALoadingModeRegister.shadow; }, 1, 1, true},
        {"load status", 5, [](M& m) { return m.FPGALoadStatusRegister.shadow; }, 0, 0, true},
        {"base address", 6, [](M& m) { return m.FPGALoadingBaseAddressRegister.shadow; }, 0x11000, 1, true},
        {"byte count", 7, [](M& m) { return m.FPGALoadingByteCountRegister.shadow; }, 0x4000, 1, true},
        {"loading data", 8, nullptr, 0, 0, false},
        {"GPIO", 9, [](M& m) { return m.GeneralPurposeInputOutputRegister.shadow; }, 0xA5A5, 1, true},
        {"output enable", 10, [](M& m) { return m.GeneralPurposeOutputEnableRegister.shadow; }, 0xFF, 1, true},
        {"capabilities", 11, [](M& m) { return m.ConfigurationPortsCapabilityRegister.shadow; }, 0, 0, true},
        {"active ports", 12, [](M& m) { return m.ConfigurationActivePortRegister.shadow; }, 0x100, 1, true},
        {"modes", 13, [](M& m) { return m.ConfigurationPortsModeRegister.shadow; }, 0xFFFFFF14, 1, true},
        {"shadow only 14", 14, [](M& m) { return m.ShadowOnly14Register.shadow; }, 0, 0, false},
        {"SPI status", 15, [](M& m) { return m.SPIStatusRegister.shadow; }, 0, 0, true},
        {"I2C command", 16, [](M& m) { return m.I2CCommandRegister.shadow; }, 0, 1, true},
        {"I2C read data", 17, [](M& m) { return m.I2CReadDataStatusRegister.shadow; }, 0, 0, true},
        {"state machine", 18, [](M& m) { return m.ConfigStateMachineControlStatusRegister.shadow; }, 0x12, 1, true},
        {"commit scratch", 19, nullptr, 0, 0, true},
        {"scratch 0", 20, [](M& m) { return m.PortSpecificScratch0Register.shadow; }, kScratch0, 1, true},
        {"scratch 1", 21, [](M& m) { return m.PortSpecificScratch1Register.shadow; }, kScratch1, 1, true},
    };
    // An identifier added to the map without a row here fails at this point.
    ASSERT_EQ(std::size(states), tDrevokConfigPort::kRegisterCount);
    for (const auto& s : states) {
        SCOPED_TRACE(s.name);
        // Calling an empty std::function throws, so rows without a shadow skip the value check.
        if (s.shadow) {
            EXPECT_EQ(s.shadow(m), s.value);
        }
        EXPECT_EQ(m.dirty[s.id], s.dirty);
        EXPECT_EQ(m.reg[s.id] != nullptr, s.inFamily);
    }
    // The table entry and the named member are one object, so a field set through the member is
    // what a flush through reg writes.
    EXPECT_EQ(m.reg[tDrevokConfigPort::kConfigurationPortsModeRegister], &m.ConfigurationPortsModeRegister);

    // The accessor's flush register is the flash control and status register.
    startLog();
    // The accessor's flush is itself a read, here of 32 bits at 0x410, and so it appears in the
    // log.
    blockAccessor_.flush();
    EXPECT_EQ(log(), tAccessLog{rd(0x410, 4, 0x00010001)});
}

// Whatever the bridge holds by then, the first flush of each register writes what construction read.
TEST_F(tConfigPortMap, TheFirstFlushWritesTheSettingsBack) {
    tDrevokConfigPort& m = build();
    // With each setting inverted in the hardware, a flush that read the register again would write
    // the wrong word; only the shadow still has the old one.
    for (const auto& [offset, value] : kSettings) file_.poke32(offset, ~value);
    file_.poke32(0x514, 0);
    file_.poke(0x550, 8, 0);
    file_.poke(0x558, 8, 0);
    struct tCase {
        std::uint32_t id;
        tAccessLog accesses;
    };
    // The identifiers that are both marked by construction and present in reg. Identifier 16
    // writes 0, its initial shadow, since it was never read.
    const tCase cases[] = {
        {4, {wr(0x444, 4, 0x00000001)}},  {6, {wr(0x450, 4, 0x00011000)}},  {7, {wr(0x458, 4, 0x00004000)}},
        {9, {wr(0x500, 4, 0x0000A5A5)}},  {10, {wr(0x504, 4, 0x000000FF)}}, {12, {wr(0x510, 4, 0x00000100)}},
        {13, {wr(0x514, 4, 0xFFFFFF14)}}, {16, {wr(0x530, 4, 0)}},          {18, {wr(0x538, 4, 0x00000012)}},
        {20, {wr(0x550, 8, kScratch0)}},  {21, {wr(0x558, 8, kScratch1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        tStatus2 status;
        startLog();
        // Unforced, so the write depends on the mark alone. Once the mark is gone, the second
        // flush makes no access.
        m.reg[c.id]->flush(&status, false);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(log(), c.accesses);
        EXPECT_EQ(m.dirty[c.id], 0);
        startLog();
        m.reg[c.id]->flush(&status, false);
        EXPECT_EQ(log(), tAccessLog{});
    }
    // Both scratch registers were set to 0 above, so the old values can only have come back
    // through the flushes.
    EXPECT_EQ(file_.peek(0x550, 8), kScratch0);
    EXPECT_EQ(file_.peek(0x558, 8), kScratch1);
}

// A later reset reads the bridge again, keeps the I2C command (only marked) and clears the rest.
TEST_F(tConfigPortMap, ResetRunsAgain) {
    tDrevokConfigPort& m = build();
    // Clears the marks left by construction, so that the marks checked at the end come from reset.
    settle(m);
    m.ShadowOnly0Register.shadow = 5;
    m.ShadowOnly14Register.shadow = 7;
    // Setting and flushing leaves 0x123 in the shadow without a mark. Reset must then keep the
    // value and put the mark back.
    m.I2CCommandRegister.setRegister(0x123, nullptr);
    m.I2CCommandRegister.flush(nullptr, false);
    // Never flushed, so the hardware still holds 0x100. Reset reads that and the pending 0x30000
    // is lost.
    m.ConfigurationActivePortRegister.setRegister(0x30000, nullptr);
    // Loads the nonzero status word 0x104 into the shadow, which reset must bring back to 0
    // without a read.
    m.FPGALoadStatusRegister.refresh(nullptr);
    // A change made in the hardware after construction; reset has to pick it up.
    file_.poke32(0x514, 0xFFFF4444);
    startLog();
    m.reset(nullptr);
    EXPECT_EQ(log(), (tAccessLog{rd(0x444, 4, 0x00000001), rd(0x450, 4, 0x00011000), rd(0x458, 4, 0x00004000),
                                 rd(0x500, 4, 0x0000A5A5), rd(0x504, 4, 0x000000FF), rd(0x510, 4, 0x00000100),
                                 rd(0x514, 4, 0xFFFF4444), rd(0x538, 4, 0x00000012), rd(0x550, 8, kScratch0),
                                 rd(0x558, 8, kScratch1)}));
    EXPECT_EQ(m.ShadowOnly0Register.shadow, 0u);
    EXPECT_EQ(m.ShadowOnly14Register.shadow, 0u);
    EXPECT_EQ(m.I2CCommandRegister.shadow, 0x123u);
    EXPECT_EQ(m.ConfigurationActivePortRegister.shadow, 0x100u);
    EXPECT_EQ(m.ConfigurationPortsModeRegister.shadow, 0xFFFF4444u);
    EXPECT_EQ(m.FPGALoadStatusRegister.shadow, 0u);
    // Indexed by identifier, and the same pattern as after construction: a reset calls for every
    // writable setting to be flushed again.
    const std::uint8_t dirty[] = {1, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1};
    for (std::uint32_t id = 0; id < tDrevokConfigPort::kRegisterCount; ++id) EXPECT_EQ(m.dirty[id], dirty[id]) << id;
}

struct tFieldCase {
    const char* name;
    // Runs the operation and returns whatever the case wants compared: a field, a shadow, a mark
    // or a mix of them. Cases that are judged by the log alone return 0.
    std::function<std::uint64_t(tDrevokConfigPort&, tStatus2*)> act;
    std::int32_t code;
    tAccessLog accesses;
    std::uint64_t result;
};

// Runs tables of field operations, one new map per row. Only the map is new: a word that one case
// writes stays in the register file for the cases after it, so rows that write can affect the rows
// below.
class tConfigPortFields : public tConfigPortMap {
protected:
    // Each case starts from a map whose registers have all been flushed once.
    void run(const std::vector<tFieldCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            tDrevokConfigPort& m = build();
            // Must come before the log is restarted, as settling writes to the bridge. Afterwards
            // a mark or an unforced write can only come from the case itself.
            settle(m);
            tStatus2 status;
            startLog();
            // The operation runs inside this check, so the code and the log are compared after it
            // and must stay below.
            EXPECT_EQ(c.act(m, &status), c.result);
            EXPECT_EQ(status.getCode(), c.code);
            EXPECT_EQ(log(), c.accesses);
        }
    }
};

// Every capability field against the rebooted block's capability bytes, read from the hardware.
TEST_F(tConfigPortFields, CapabilityFieldsAreOneBitPerPortAndMode) {
    // A default-constructed contents object supplies the expected capability bytes, one for each
    // port.
    const qxhw::tConfigPortContents contents;
    tDrevokConfigPort& m = build();
    for (std::uint32_t p = 0; p < qxhw::kMaxConfigPorts; ++p) {
        for (std::uint32_t mode = 0; mode < 5; ++mode) {
            SCOPED_TRACE(p * 10 + mode);
            tStatus2 status;
            // A port takes six field numbers, five modes and a hole, but eight bits. Port 2 with
            // mode 2 is field 6 * 2 + 2 + 1 = 15 at bit 8 * 2 + 2 = 18.
            EXPECT_EQ(m.ConfigurationPortsCapabilityRegister.readField(6 * p + mode + 1, &status),
                      (contents.capabilities[p] >> mode) & 1u);
            EXPECT_EQ(status.getCode(), 0);
        }
    }
    EXPECT_EQ(m.dirty[tDrevokConfigPort::kConfigurationPortsCapabilityRegister], 0);
}

TEST_F(tConfigPortFields, CapabilityRegister) {
    using M = tDrevokConfigPort;
    // Only bit 18 is set in the hardware. Construction does not read this register, so its shadow
    // is still 0 and getField differs from readField.
    file_.poke(0x508, 8, std::uint64_t{1} << 18);
    run({
        {"field 15 is bit 18, the SPI capability of port 2",
         [](M& m, tStatus2* s) { return m.ConfigurationPortsCapabilityRegister.readField(15, s); },
         0,
         {rd(0x508, 8, std::uint64_t{1} << 18)},
         1},
        {"getField answers from the shadow",
         [](M& m, tStatus2* s) { return m.ConfigurationPortsCapabilityRegister.getField(15, s); },
         0,
         {},
         0},
        {"field 14 is bit 17",
         [](M& m, tStatus2* s) { return m.ConfigurationPortsCapabilityRegister.readField(14, s); },
         0,
         {rd(0x508, 8, std::uint64_t{1} << 18)},
         0},
        {"field 0 is no field",
         [](M& m, tStatus2* s) { return m.ConfigurationPortsCapabilityRegister.getField(0, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"field 6 is a hole",
         [](M& m, tStatus2* s) { return m.ConfigurationPortsCapabilityRegister.readField(6, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"field 42 is a hole",
         [](M& m, tStatus2* s) { return m.ConfigurationPortsCapabilityRegister.getField(42, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"field 47 is bit 60",
         [this](M& m, tStatus2* s) {
             // Field 47 is port 7 with mode 4, 6 * 7 + 4 + 1, and so bit 8 * 7 + 4 = 60.
             file_.poke(0x508, 8, std::uint64_t{1} << 60);
             return m.ConfigurationPortsCapabilityRegister.readField(47, s);
         },
         0,
         {rd(0x508, 8, std::uint64_t{1} << 60)},
         1},
        {"field 48 is beyond the last",
         [](M& m, tStatus2* s) { return m.ConfigurationPortsCapabilityRegister.getField(48, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"a capability takes only 0 or 1",
         [](M& m, tStatus2* s) {
             m.ConfigurationPortsCapabilityRegister.setField(15, 2, s);
             return m.ConfigurationPortsCapabilityRegister.shadow;
         },
         -50005,
         {},
         0},
        {"setField changes the shadow in place, without a mark",
         [](M& m, tStatus2* s) {
             // Field 46 is bit 59. The shift moves it to bit 60 and frees bit 0 for the mark, so a
             // single number checks both.
             m.ConfigurationPortsCapabilityRegister.setField(46, 1, s);
             return m.ConfigurationPortsCapabilityRegister.shadow << 1 |
                    m.dirty[M::kConfigurationPortsCapabilityRegister];
         },
         0,
         {},
         std::uint64_t{1} << 60},
        {"and it cannot be written",
         [](M& m, tStatus2* s) {
             // Even a forced write is refused, because the register is read-only.
             m.ConfigurationPortsCapabilityRegister.writeField(15, 1, s, true);
             return 0;
         },
         -50012,
         {},
         0},
    });
}

TEST_F(tConfigPortFields, ScratchRegistersInHalves) {
    using M = tDrevokConfigPort;
    run({
        {"field 1 is the low half",
         [](M& m, tStatus2* s) {
             // Only the low 32 bits change; the high half 0x11112222 comes from the word read at
             // construction.
             m.PortSpecificScratch0Register.setField(1, 0xCAFEF00D, s);
             return m.PortSpecificScratch0Register.shadow;
         },
         0,
         {},
         0x11112222CAFEF00D},
        {"field 2 the high half, marked dirty",
         [](M& m, tStatus2* s) {
             m.PortSpecificScratch1Register.setField(2, 0xCAFEF00D, s);
             // The mark is folded into bit 0 by the exclusive or: 0x...8888 with a mark of 1 gives
             // 0x...8889.
             return m.PortSpecificScratch1Register.shadow ^ m.dirty[M::kPortSpecificScratch1Register];
         },
         0,
         {},
         0xCAFEF00D77778889},
        {"the same value leaves it clean",
         [](M& m, tStatus2* s) {
             // 0x55556666 is already the high half of kScratch1, and storing an equal value sets
             // no mark.
             m.PortSpecificScratch1Register.setField(2, 0x55556666, s);
             return m.dirty[M::kPortSpecificScratch1Register];
         },
         0,
         {},
         0},
        {"writeField stores and flushes",
         [this](M& m, tStatus2* s) {
             // The flush writes all 64 bits, with the low half taken from the shadow. The mark is
             // 0 again afterwards, so the exclusive or leaves the word as it is.
             m.PortSpecificScratch0Register.writeField(2, 0x0BADC0DE, s, false);
             return file_.peek(0x550, 8) ^ m.dirty[M::kPortSpecificScratch0Register];
         },
         0,
         {wr(0x550, 8, 0x0BADC0DE33334444)},
         0x0BADC0DE33334444},
        {"readField refreshes and returns the half",
         [this](M& m, tStatus2* s) {
             // Changed behind the map's back, so the answer proves that readField went to the
             // hardware and not to the old shadow.
             file_.poke(0x558, 8, 0x0123456789ABCDEF);
             return m.PortSpecificScratch1Register.readField(2, s);
         },
         0,
         {rd(0x558, 8, 0x0123456789ABCDEF)},
         0x01234567},
        {"field 0 is no field",
         [](M& m, tStatus2* s) { return m.PortSpecificScratch0Register.getField(0, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"nor is setField of it",
         [](M& m, tStatus2* s) {
             m.PortSpecificScratch0Register.setField(0, 1, s);
             return m.dirty[M::kPortSpecificScratch0Register];
         },
         -50003,
         {},
         0},
        {"field 3 is beyond the last",
         [](M& m, tStatus2* s) { return m.PortSpecificScratch1Register.readField(3, s); },
         -50003,
         {},
         0xFFFFFFFF},
    });
}

TEST_F(tConfigPortFields, ThirtyTwoBitRegisters) {
    using M = tDrevokConfigPort;
    run({
        {"the mode of port 2 takes four bits",
         [](M& m, tStatus2* s) {
             // 16 needs five bits. It is refused rather than cut down, and the shadow keeps its
             // value.
             m.ConfigurationPortsModeRegister.setField(3, 16, s);
             return m.ConfigurationPortsModeRegister.shadow;
         },
         -50005,
         {},
         0xFFFFFF14},
        {"port 2 to SPI, written on change",
         [](M& m, tStatus2* s) {
             // Port 2 is field 3, the nibble at bits 11:8, so 0xFFFFFF14 becomes 0xFFFFF414. The
             // second call stores an equal value, sets no mark and writes nothing.
             m.ConfigurationPortsModeRegister.writeField(3, 4, s, false);
             m.ConfigurationPortsModeRegister.writeField(3, 4, s, false);
             return 0;
         },
         0,
         {wr(0x514, 4, 0xFFFFF414)},
         0},
        {"port 7's mode is the top nibble",
         [](M& m, tStatus2* s) { return M::tConfigurationPortsModeRegister::maskFor(8, s); },
         0,
         {},
         0xF0000000},
        {"the I2C role in bits 18:16",
         [](M& m, tStatus2* s) {
             // 3 shifted to bit 16 joins the 0x100 already in the shadow, which gives 0x00030100.
             m.ConfigurationActivePortRegister.writeField(5, 3, s, false);
             return 0;
         },
         0,
         {wr(0x510, 4, 0x00030100)},
         0},
        {"an active port takes three bits",
         [](M& m, tStatus2* s) {
             m.ConfigurationActivePortRegister.setField(1, 8, s);
             return 0;
         },
         -50005,
         {},
         0},
        {"active-port field 4 is a hole",
         [](M& m, tStatus2* s) { return m.ConfigurationActivePortRegister.getField(4, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"and its tables give 0 there",
         [](M& m, tStatus2* s) {
             // The tables report no error for a hole, so a caller must take a mask of 0 as the
             // sign. The two results are combined so that both have to be 0.
             return M::tConfigurationActivePortRegister::maskFor(2, s) |
                    M::tConfigurationActivePortRegister::offsetFor(2, s);
         },
         0,
         {},
         0},
        {"the load status's field 2 is bit 8 of 0x448",
         [](M& m, tStatus2* s) { return m.FPGALoadStatusRegister.readField(2, s); },
         0,
         {rd(0x448, 4, 0x104)},
         1},
        {"flash control field 3 is bit 16",
         [](M& m, tStatus2* s) { return m.FlashControlStatusRegister.readField(3, s); },
         0,
         {rd(0x410, 4, 0x10001)},
         1},
        {"flash control field 2 is a hole",
         [](M& m, tStatus2* s) { return m.FlashControlStatusRegister.readField(2, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"I2C busy is bit 16 of the read-data register",
         [](M& m, tStatus2* s) { return m.I2CReadDataStatusRegister.readField(4, s); },
         0,
         {rd(0x534, 4, 0x10100)},
         1},
        {"read-data field 3 is a hole",
         [](M& m, tStatus2* s) { return m.I2CReadDataStatusRegister.readField(3, s); },
         -50003,
         {},
         0xFFFFFFFF},
        {"state-machine field 4 is bit 3",
         [](M& m, tStatus2* s) {
             // Bit 3 added to the setting 0x12 gives 0x1A. The read that follows is a second
             // access and finds the word just written.
             m.ConfigStateMachineControlStatusRegister.writeField(4, 1, s, false);
             return m.ConfigStateMachineControlStatusRegister.readField(4, s);
         },
         0,
         {wr(0x538, 4, 0x0000001A), rd(0x538, 4, 0x0000001A)},
         1},
        {"state-machine field 3 is a hole",
         [](M& m, tStatus2* s) {
             m.ConfigStateMachineControlStatusRegister.setField(3, 1, s);
             return 0;
         },
         -50003,
         {},
         0},
        {"the SPI status is bit 0",
         [](M& m, tStatus2* s) { return m.SPIStatusRegister.readField(1, s); },
         0,
         {rd(0x528, 4, 1)},
         1},
    });
}

// One I2C step as the helper's master builds it: shadow 0, then the setters, written by a forced flush.
TEST_F(tConfigPortFields, I2CCommandAndFPGALoadingSetters) {
    using M = tDrevokConfigPort;
    run({
        {"start, transmit and a device byte",
         [](M& m, tStatus2* s) {
             // Starting from 0 keeps bits of an earlier step out of this one. The setters then add
             // 0x400 for the start, 0x800 for field 5 and the byte 0xA0, together 0xCA0.
             m.I2CCommandRegister.setRegister(0, s);
             m.I2CCommandRegister.setSendStart(1, s);
             m.I2CCommandRegister.setField(5, 1, s);
             m.I2CCommandRegister.setField(1, 0xA0, s);
             // Forced, so that the step is written even if the command equals the one before it.
             m.I2CCommandRegister.flush(s, true);
             return m.I2CCommandRegister.shadow;
         },
         0,
         {wr(0x530, 4, 0x00000CA0)},
         0xCA0},
        {"a stop after a received byte, written again unchanged when forced",
         [](M& m, tStatus2* s) {
             // The same command is flushed twice and appears twice in the log; unforced, the
             // second flush would have found no mark.
             m.I2CCommandRegister.setRegister(0, s);
             m.I2CCommandRegister.setSendStop(1, s);
             m.I2CCommandRegister.flush(s, true);
             m.I2CCommandRegister.flush(s, true);
             return 0;
         },
         0,
         {wr(0x530, 4, 0x00000100), wr(0x530, 4, 0x00000100)},
         0},
        {"the command is write-only: readField answers from the shadow",
         [](M& m, tStatus2* s) {
             // Field 0 is the whole register, and field 3 is bit 9, hence 0x200. No error is
             // reported, unlike a read of a direct register.
             m.I2CCommandRegister.setField(3, 1, s);
             return m.I2CCommandRegister.readField(0, s);
         },
         0,
         {},
         0x200},
        {"a typed setter drops the bits beyond its field",
         [](M& m, tStatus2* s) {
             // 7 is cut to its lowest bit and stored as 0x400, whereas setField refuses a value
             // that is too wide with -50005.
             m.I2CCommandRegister.setSendStart(7, s);
             return m.I2CCommandRegister.shadow;
         },
         0,
         {},
         0x400},
        {"serial loading, with the byte count, flushed",
         [](M& m, tStatus2* s) {
             // The setting read at construction was 1, so storing 0 is a change and an unforced
             // flush writes it.
             m.FPGALoadingModeRegister.setSerialFPGA(0, s);
             m.FPGALoadingModeRegister.flush(s, false);
             m.FPGALoadingByteCountRegister.setRegister(0x2000, s);
             m.FPGALoadingByteCountRegister.flush(s, false);
             return 0;
         },
         0,
         {wr(0x444, 4, 0), wr(0x458, 4, 0x2000)},
         0},
    });
}

TEST_F(tConfigPortFields, DirectRegistersWriteOneFieldWithEveryOtherBitZero) {
    struct tCase {
        std::uint32_t id;
        std::uint32_t field;
        std::uint32_t value;
        std::int32_t code;
        tAccessLog accesses;
    };
    // The hardware holds 0x0F at 0x440 and 0xAB at 0x53C, yet the words written contain only the
    // field given. Field 0 takes the whole word, and a refused value or field makes no access.
    const tCase cases[] = {
        {3, 1, 1, 0, {wr(0x440, 4, 0x1)}},  // start a load
        {3, 2, 1, 0, {wr(0x440, 4, 0x2)}},
        {3, 4, 1, 0, {wr(0x440, 4, 0x8)}},
        {3, 0, 0x5, 0, {wr(0x440, 4, 0x5)}},
        {3, 3, 2, -50005, {}},
        {3, 5, 1, -50003, {}},
        {19, 1, 0x3C, 0, {wr(0x53C, 4, 0x3C)}},
        {19, 1, 0x100, -50005, {}},
        {19, 2, 1, -50003, {}},
    };
    tDrevokConfigPort& m = build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id * 100 + c.field);
        tStatus2 status;
        startLog();
        // Called through reg, so this also covers the path by identifier rather than by named
        // member.
        m.reg[c.id]->writeField(c.field, c.value, &status, false);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(log(), c.accesses);
    }
    tStatus2 status;
    startLog();
    // The write has to precede the read, whose -50009 stays in the status. The read answers
    // 0xDEADBEEF without an access.
    m.FPGALoadingControlRegister.writeRegister(1, &status);
    EXPECT_EQ(m.FPGALoadingControlRegister.readField(1, &status), 0xDEADBEEFu);
    EXPECT_EQ(status.getCode(), -50009);
    EXPECT_EQ(log(), tAccessLog{wr(0x440, 4, 1)});
}

// Identifiers 0, 1, 8 and 14 have no register object, yet markDirty takes them; the map reports
// identifiers beyond 21 at its own line.
TEST_F(tConfigPortMap, IdentifiersOutsideTheRegisterFamily) {
    tDrevokConfigPort& m = build();
    settle(m);
    // Only the low 25 bits of an identifier count as the index: 0x2000008 & 0x1FFFFFF is 8.
    for (const std::uint32_t id : {0u, 1u, 8u, 14u, 0x2000008u}) {
        SCOPED_TRACE(id);
        tStatus2 status;
        m.markDirty(id, &status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(m.dirty[id & 0x1FFFFFF], 1);
        EXPECT_EQ(m.reg[id & 0x1FFFFFF], nullptr);
    }
    // Both values come down to index 22, one past the last identifier, so the high bits do not get
    // a number past the range check.
    for (const std::uint32_t id :
         {tDrevokConfigPort::kRegisterCount, tDrevokConfigPort::kRegisterCount + 0x2000000}) {
        SCOPED_TRACE(id);
        tStatus2 status;
        m.markDirty(id, &status);
        EXPECT_EQ(status.getCode(), -50003);
        ASSERT_NE(status.description, nullptr);
        EXPECT_STREQ(status.description->getFileName(), "qxkdx3/tDrevokConfigPort");
        // This is the line the map reports for itself, so the number must change along with it.
        EXPECT_EQ(status.description->getLineNumber(), 168u);
    }
    EXPECT_EQ(tDrevokConfigPort::kRegisterCount, 22u);
    // The load data register is written straight through the map's accessor, 64 bits at 0x60.
    static_assert(tDrevokConfigPort::tFPGALoadingDataRegister::kOffset == 0x60);
    EXPECT_EQ(m.FPGALoadingDataRegister.getMap(), &m);
    // Code that writes the data register goes through this accessor, so it has to be the one the
    // map was built with.
    EXPECT_EQ(m.FPGALoadingDataRegister.getMap()->accessor, &blockAccessor_);
}

// Nothing happens under an error: no access, no store, no mark. A refresh then leaves the all-ones
// shadow only on a read-only register, so that no later flush can write all ones into the bridge.
TEST_F(tConfigPortMap, AnErrorInTheStatusStopsEveryOperation) {
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    // Construction under an error reads nothing and marks nothing, which leaves a map with shadows
    // of 0 that no unforced flush would write.
    build(&failed);
    EXPECT_EQ(log(), tAccessLog{});
    for (std::uint32_t id = 0; id < tDrevokConfigPort::kRegisterCount; ++id) EXPECT_EQ(map_->dirty[id], 0) << id;
    EXPECT_EQ(map_->ConfigurationPortsModeRegister.shadow, 0u);

    // The second half needs a properly loaded map with all marks cleared, so that any shadow or
    // mark that changes must come from the calls below.
    settle(build());
    startLog();
    map_->reset(&failed);
    map_->ConfigurationPortsModeRegister.writeField(3, 4, &failed, true);
    map_->ConfigurationActivePortRegister.setRegister(7, &failed);
    map_->I2CCommandRegister.setSendStart(1, &failed);
    map_->I2CCommandRegister.flush(&failed, true);
    map_->FPGALoadingControlRegister.writeRegister(1, &failed);
    map_->PortSpecificScratch0Register.writeField(1, 5, &failed, true);
    // 99 is out of range, but the code already in the status wins: it is still -1 at the end, not
    // -50003.
    map_->markDirty(99, &failed);
    map_->markDirty(13, &failed);
    // The register has 64 bits, but the error answer of a field read is all ones in 32 bits.
    EXPECT_EQ(map_->ConfigurationPortsCapabilityRegister.readField(1, &failed), 0xFFFFFFFFu);
    EXPECT_EQ(map_->FPGALoadStatusRegister.getField(2, &failed), 0xFFFFFFFFu);
    // Two writable registers first, which must keep their shadows, then two read-only ones, which
    // turn to all ones.
    map_->ConfigurationPortsModeRegister.refresh(&failed);
    map_->PortSpecificScratch1Register.refresh(&failed);
    map_->ConfigurationPortsCapabilityRegister.refresh(&failed);
    map_->I2CReadDataStatusRegister.refresh(&failed);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(failed.getCode(), -1);
    EXPECT_EQ(map_->ConfigurationPortsModeRegister.shadow, 0xFFFFFF14u);
    EXPECT_EQ(map_->ConfigurationActivePortRegister.shadow, 0x100u);
    EXPECT_EQ(map_->I2CCommandRegister.shadow, 0u);
    EXPECT_EQ(map_->PortSpecificScratch0Register.shadow, kScratch0);
    EXPECT_EQ(map_->PortSpecificScratch1Register.shadow, kScratch1);
    // All ones in the register's own width: 64 bits here and 32 bits for the I2C read data.
    EXPECT_EQ(map_->ConfigurationPortsCapabilityRegister.shadow, ~std::uint64_t{0});
    EXPECT_EQ(map_->I2CReadDataStatusRegister.shadow, 0xFFFFFFFFu);
    for (std::uint32_t id = 0; id < tDrevokConfigPort::kRegisterCount; ++id) EXPECT_EQ(map_->dirty[id], 0) << id;
}

}  // namespace
}  // namespace qxtest
