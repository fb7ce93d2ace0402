// The direct-status registers: five read-only 32-bit shadows, all read at offset 0xFFFE, over a register
// file large enough to hold that offset.
#include "regmap/tBlockMapFixture.h"

#include "qxkdx3/tStatusPushingDirectStatusRegisters.gen.h"

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using tMap = nQXKDX3100::tStatusPushingDirectStatusRegisters;

class tDirectStatus : public tBlockWindowTest {
protected:
    // A 32-bit read at 0xFFFE covers 0xFFFE to 0x10001, so a file of 0x10000 bytes would be two
    // bytes short. The extent has to come from the map.
    tDirectStatus() : tBlockWindowTest(tMap::kExtent, 0) {}
};

TEST_F(tDirectStatus, EveryRegisterRefreshesFromTheSameOffset) {
    file_.poke32(0xFFFE, 0x87654321);
    startLog();
    tStatus2 status;
    tMap m(&accessor_, &status);
    EXPECT_EQ(log(), tAccessLog{});
    ASSERT_EQ(tMap::kRegisterCount, 5u);
    // Grows by one expected read per register. Although all five share an offset, each has its own
    // shadow and needs its own bus read.
    tAccessLog reads;
    startLog();
    for (std::uint32_t id = 0; id < tMap::kRegisterCount; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(m.dirty[id], 0);
        // The word was in the file before the map was built, so a 0 here shows that construction
        // does not read the registers.
        EXPECT_EQ(m.reg[id]->getField(0, &status), 0u);
        EXPECT_TRUE(m.reg[id]->isReadable());
        EXPECT_FALSE(m.reg[id]->isWritable());
        m.reg[id]->refresh(&status);
        EXPECT_EQ(m.reg[id]->getField(0, &status), 0x87654321u);
        reads.push_back(rd(0xFFFE, 4, 0x87654321));
    }
    EXPECT_EQ(log(), reads);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tDirectStatus, FieldTables) {
    struct tField {
        std::uint32_t id;
        std::uint32_t field;
        std::uint32_t word;  // only the field's bits set
        std::uint32_t value;
    };
    // Registers 0 and 4 hold a 24-bit value in field 1 with single-bit flags above it, for example
    // field 9 of register 4 at bit 31. In register 1 the fields start at bit 0, so field 4 is 0x8.
    const tField fields[] = {
        {0, 1, 0x00FFFFFF, 0xFFFFFF},
        {0, 4, 0x04000000, 1},
        {1, 1, 0x1, 1},
        {1, 4, 0x8, 1},
        {2, 2, 0x01000000, 1},
        {3, 3, 0x4, 1},
        {4, 1, 0x00FFFFFF, 0xFFFFFF},
        {4, 5, 0x08000000, 1},
        {4, 9, 0x80000000, 1},
    };
    tMap m(&accessor_, nullptr);
    for (const auto& f : fields) {
        SCOPED_TRACE(testing::Message() << "id " << f.id << " field " << f.field);
        file_.poke32(0xFFFE, f.word);
        tStatus2 status;
        EXPECT_EQ(m.reg[f.id]->readField(f.field, &status), f.value);
        // The inverted word sets every bit outside the field. A mask that is too wide would pick
        // some of them up, while the first read catches a mask that is too narrow. The change from
        // one read to the next also shows that readField goes to the bus each time.
        file_.poke32(0xFFFE, ~f.word);
        EXPECT_EQ(m.reg[f.id]->readField(f.field, &status), 0u);
        EXPECT_EQ(status.getCode(), 0);
    }
    struct tHole {
        std::uint32_t id;
        std::uint32_t field;
    };
    // Register 4 has a field 9 but no field 10; the other four registers have no field 5.
    for (const tHole& h : {tHole{0, 5}, tHole{1, 5}, tHole{2, 5}, tHole{3, 5}, tHole{4, 10}}) {
        SCOPED_TRACE(testing::Message() << "id " << h.id << " field " << h.field);
        tStatus2 status;
        EXPECT_EQ(m.reg[h.id]->getField(h.field, &status), 0xFFFFFFFFu);
        EXPECT_EQ(status.getCode(), -50003);
    }
    // Static lookups that need no map and accept a null status.
    EXPECT_EQ(tMap::tGP_DirectStatusRegister::maskFor(9, nullptr), 0x80000000u);
    EXPECT_EQ(tMap::tAO_DirectStatusRegister::offsetFor(4, nullptr), 3u);
}

// setField changes only the shadow; nothing can be written and no identifier beyond the five is marked.
TEST_F(tDirectStatus, ShadowsAreReadOnly) {
    tMap m(&accessor_, nullptr);
    tStatus2 status;
    startLog();
    m.AI_DirectStatusRegister.setField(1, 0xFFFFFF, &status);
    EXPECT_EQ(m.AI_DirectStatusRegister.getField(0, &status), 0xFFFFFFu);
    EXPECT_EQ(m.dirty[tMap::kAI_DirectStatusRegister], 0);
    EXPECT_EQ(status.getCode(), 0);
    // One status per call, so that every code below comes from its own call and not from an
    // earlier failure.
    tStatus2 wide, flush, write, id;
    // Field 1 holds 24 bits, so 0x1000000 is the smallest value that does not fit.
    m.AI_DirectStatusRegister.setField(1, 0x1000000, &wide);
    // Force is set here and in the writeField below, and neither call gets past the read-only
    // check.
    m.GP_DirectStatusRegister.flush(&flush, true);
    m.GP_DirectStatusRegister.writeField(9, 1, &write, true);
    m.markDirty(5, &id);
    EXPECT_EQ(wide.getCode(), -50005);
    EXPECT_EQ(flush.getCode(), -50012);
    EXPECT_EQ(write.getCode(), -50012);
    EXPECT_EQ(id.getCode(), -50003);
    EXPECT_EQ(log(), tAccessLog{});
}

}  // namespace
}  // namespace qxtest
