// The stream-circuit map over a register file standing for one circuit's window (0x1000 bytes, flush
// register 0x800): its reset state and first flush, the direct registers, the FIFO size, the peer tables
// with their two views of one word, identifiers and groups.
#include "regmap/tBlockMapFixture.h"

#include "qxkdx3/tStreamCircuitRegMap.gen.h"

#include <iterator>
#include <memory>
#include <set>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using tMap = nQXKDX3100::tStreamCircuitRegMap;

// The fixture supplies a register file and an accessor sized for one stream circuit, and each test
// builds its own map over them. Tests drive the map through its named registers or through
// reg[id], then check shadows, dirty marks, status codes and the ordered bus log. Construction
// marks the writable shadowed registers, so tests that look at later writes call
// flushEveryRegister and startLog first. The table of writable registers below gives both the
// identifiers expected to be dirty and the order of the expected flush writes.
class tStreamCircuit : public tBlockWindowTest {
protected:
    tStreamCircuit() : tBlockWindowTest(tMap::kWindowSize, tMap::kFlushOffset) {}
};

// The registers with a shadow that can be written, in identifier order, with their offsets.
const std::vector<std::pair<std::uint32_t, std::uint32_t>> kWritableShadowed = {
    {5, 0x818},  {6, 0x81C},  {7, 0x820},  {8, 0x824},  {9, 0x828},  {10, 0x82C}, {11, 0x830}, {14, 0x840},
    {15, 0x844}, {16, 0x848}, {28, 0x900}, {29, 0x910}, {30, 0x920}, {31, 0x930}, {32, 0x904}, {33, 0x914},
    {34, 0x924}, {35, 0x934}, {36, 0x904}, {37, 0x914}, {38, 0x924}, {39, 0x934},
};

TEST_F(tStreamCircuit, ConstructionMarksTheResetSetAndTheFirstFlushWritesIt) {
    // A nonzero size waits in the hardware, so the 0 found in the shadow further down shows that
    // construction did not read it.
    file_.poke32(0x814, 8190);
    startLog();
    tStatus2 status;
    tMap m(&accessor_, &status);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(status.getCode(), 0);
    ASSERT_EQ(tMap::kRegisterCount, 40u);

    std::vector<std::uint32_t> dirty;
    // The table is in rising identifier order, as dirtyIds reports them, so the two vectors can be
    // compared directly.
    for (const auto& [id, offset] : kWritableShadowed) dirty.push_back(id);
    EXPECT_EQ(dirtyIds(m), dirty);
    EXPECT_EQ(m.StreamFifoSizeReg.getField(0, nullptr), 0u);

    // One flush without force writes the reset value and leaves the register clean.
    startLog();
    // This register is flushed alone and is therefore left out of the list of first writes built
    // below.
    m.StreamPriorityReg.flush(&status, false);
    EXPECT_EQ(log(), tAccessLog{wr(0x82C, 4, 0)});
    EXPECT_EQ(m.dirty[tMap::kStreamPriorityReg], 0);

    // Every other one follows; the direct registers and the FIFO size refuse.
    tAccessLog first;
    // Of the 22 table entries 21 remain. Offsets 0x904 to 0x934 occur twice, because each of the
    // two views of a peer word has its own mark and writes the word itself.
    for (const auto& [id, offset] : kWritableShadowed)
        if (id != tMap::kStreamPriorityReg) first.push_back(wr(offset, 4, 0));
    // The 18 identifiers listed here must refuse the flush; with the 22 in the table they make up
    // all 40. Identifier 4 is the FIFO size, the others are direct registers.
    expectFirstFlush(m, {0, 1, 2, 3, 4, 12, 13, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}, first);
}

// Reset stores 0 in 6, 7, 8 and 10, only marks the other writable registers and clears the FIFO size.
TEST_F(tStreamCircuit, ResetStoresOrOnlyMarks) {
    tMap m(&accessor_, nullptr);
    // 0x55 differs from the reset value, which makes a register that reset overwrites
    // distinguishable from one it only marks.
    for (const auto& [id, offset] : kWritableShadowed) m.reg[id]->setField(0, 0x55, nullptr);
    m.StreamFifoSizeReg.setField(0, 1020, nullptr);
    // The marks left by construction and by the loop above are cleared here, so the writes seen
    // after reset come from marks that reset itself set.
    flushEveryRegister(m);
    m.reset(nullptr);
    const std::set<std::uint32_t> stored = {6, 7, 8, 10};
    tAccessLog expected;
    // For example 0x818, identifier 5, is written again with 0x55, while 0x81C, identifier 6, is
    // written with 0.
    for (const auto& [id, offset] : kWritableShadowed) expected.push_back(wr(offset, 4, stored.count(id) ? 0 : 0x55));
    EXPECT_EQ(m.StreamFifoSizeReg.getField(0, nullptr), 0u);
    // The FIFO size is cleared but not marked, since a flush of it would be refused.
    EXPECT_EQ(m.dirty[tMap::kStreamFifoSizeReg], 0);
    startLog();
    flushEveryRegister(m);
    EXPECT_EQ(log(), expected);
}

// Direct registers write the field's bits at once with every other bit 0; field 0 is the whole word.
TEST_F(tStreamCircuit, DirectRegistersWriteOneFieldWithEveryOtherBitZero) {
    tMap m(&accessor_, nullptr);
    // Each row gives identifier, field, value, expected code and expected writes. Nothing is
    // merged with an earlier write: 0xFF in field 2 of the peer register writes 0xFF00 even though
    // the row before wrote 0xFF. The refusals are -50005 for a value wider than its field, as 0x80
    // in the seven bits of discard field 2, -50003 for a field number that is a hole, and -50012
    // for a register that cannot be written. A refused row must leave the log empty.
    runFieldWrites(casesOn(file_, m, "qxkdx3/tStreamCircuitRegMap"),
                   {
                       {tMap::kStreamControlStatusReg, 3, 1, 0, {wr(0x800, 4, 0x4)}},  // start: first 4, then 1
                       {tMap::kStreamControlStatusReg, 1, 1, 0, {wr(0x800, 4, 0x1)}},
                       {tMap::kStreamControlStatusReg, 6, 1, 0, {wr(0x800, 4, 0x100)}},  // the DMA stream runs
                       {tMap::kStreamControlStatusReg, 9, 1, 0, {wr(0x800, 4, 0x800)}},  // stop
                       {tMap::kStreamControlStatusReg, 11, 1, 0, {wr(0x800, 4, 0x2000)}},
                       {tMap::kStreamControlStatusReg, 16, 1, 0, {wr(0x800, 4, 0x40000)}},
                       {tMap::kStreamControlStatusReg, 0, 0xFFF80000, 0, {wr(0x800, 4, 0xFFF80000)}},
                       {tMap::kStreamControlStatusReg, 3, 2, -50005, {}},
                       {tMap::kStreamControlStatusReg, 5, 1, -50003, {}},
                       {tMap::kStreamControlStatusReg, 10, 1, -50003, {}},
                       {tMap::kStreamControlStatusReg, 17, 1, -50003, {}},
                       {tMap::kStreamPeerReg, 1, 0xFF, 0, {wr(0x808, 4, 0xFF)}},
                       {tMap::kStreamPeerReg, 2, 0xFF, 0, {wr(0x808, 4, 0xFF00)}},
                       {tMap::kStreamPeerReg, 3, 0xFF, 0, {wr(0x808, 4, 0xFF0000)}},
                       {tMap::kStreamPeerReg, 3, 0x100, -50005, {}},
                       {tMap::kStreamAdditiveTransferCountReg, 1, 0x2000, 0, {wr(0x810, 4, 0x2000)}},
                       {tMap::kStreamAdditiveTransferCountReg, 0, 0xFFFFFFFF, 0, {wr(0x810, 4, 0xFFFFFFFF)}},
                       {tMap::kStreamDiscardReg, 1, 0xFFFFFF, 0, {wr(0x834, 4, 0xFFFFFF)}},
                       {tMap::kStreamDiscardReg, 2, 0x7F, 0, {wr(0x834, 4, 0x7F000000)}},
                       {tMap::kStreamDiscardReg, 2, 0x80, -50005, {}},
                       {tMap::kStreamDiscardReg, 3, 1, 0, {wr(0x834, 4, 0x80000000)}},
                       {tMap::kStreamPacketAlignmentReg, 0, 0, 0, {wr(0x838, 4, 0)}},
                       {tMap::kStreamPacketAlignmentReg, 1, 0xFFFF, 0, {wr(0x838, 4, 0xFFFF)}},
                       {tMap::kStreamPacketAlignmentReg, 1, 0x10000, -50005, {}},
                       {tMap::kStreamPacketAlignmentReg, 2, 1, -50003, {}},
                       {tMap::kStreamPacketAlignmentReg, 3, 1, 0, {wr(0x838, 4, 0x80000000)}},
                       {tMap::kStreamTransferCountReg, 1, 1, -50012, {}},
                       {tMap::kOutputStreamDebug, 1, 1, -50012, {}},
                   });
    startLog();
    // writeRegister sends the word as given, so one call can fill several fields: 0x80000001 sets
    // discard fields 1 and 3 together, which field writes could only do in two separate accesses.
    m.StreamControlStatusReg.writeRegister(0x800, nullptr);
    m.StreamPeerReg.writeRegister(0x010203, nullptr);
    m.StreamDiscardReg.writeRegister(0x80000001, nullptr);
    EXPECT_EQ(log(), (tAccessLog{wr(0x800, 4, 0x800), wr(0x808, 4, 0x010203), wr(0x834, 4, 0x80000001)}));
}

// Registers without shadow keep the base defaults for every shadow operation, whatever their access.
TEST_F(tStreamCircuit, DirectRegistersKeepTheBaseDefaults) {
    struct tKind {
        std::uint32_t id;
        bool writable;
        bool readable;
    };
    // Identifier 2 is the only write-only register here; 3 and 17 to 27 are read-only, and the
    // remaining four allow both.
    const tKind direct[] = {{0, true, true},   {1, true, true},   {2, true, false},  {3, false, true},
                            {12, true, true},  {13, true, true},  {17, false, true}, {18, false, true},
                            {19, false, true}, {20, false, true}, {21, false, true}, {22, false, true},
                            {23, false, true}, {24, false, true}, {25, false, true}, {26, false, true},
                            {27, false, true}};
    tMap m(&accessor_, nullptr);
    startLog();
    for (const auto& k : direct) {
        SCOPED_TRACE(k.id);
        tMap::tRegister* r = m.reg[k.id];
        EXPECT_EQ(r->isWritable(), k.writable);
        EXPECT_EQ(r->isReadable(), k.readable);
        // Each call has a status of its own, so an error left by one cannot hide or replace the
        // code of the next.
        tStatus2 set, flush, get, refresh;
        r->setField(1, 0, &set);
        r->flush(&flush, true);
        // A refused read returns 0xDEADBEEF with -50009, which differs from the 0xFFFFFFFF and
        // -50003 given for a hole.
        EXPECT_EQ(r->getField(0, &get), 0xDEADBEEFu);
        r->refresh(&refresh);
        EXPECT_EQ(set.getCode(), -50012);
        EXPECT_EQ(flush.getCode(), -50012);
        EXPECT_EQ(get.getCode(), -50009);
        EXPECT_EQ(refresh.getCode(), -50009);
        ASSERT_NE(flush.description, nullptr);
        EXPECT_STREQ(flush.description->getFileName(), "qxkdx3/tStreamCircuitRegMap");
        // The report names one fixed line, 20, for all of these registers whatever their access,
        // so the value is part of what the map must keep.
        EXPECT_EQ(flush.description->getLineNumber(), 20u);
    }
    EXPECT_EQ(log(), tAccessLog{});
}

TEST_F(tStreamCircuit, ReadableDirectRegistersReadTheHardware) {
    struct tRead {
        std::uint32_t id;
        std::uint32_t field;
        std::uint32_t offset;
        std::uint32_t word;
        std::uint32_t result;
    };
    // Each word is chosen so that a wrong shift or mask shows. Field 2 of the peer register takes
    // bits 15:8 of 0x00ABCD00 and gives 0xCD. Field 8 of the control register is bit 10, tested
    // once as the only bit set and once as the only bit clear.
    const tRead cases[] = {
        {tMap::kStreamControlStatusReg, 8, 0x800, 0x00000400, 1},  // stopped
        {tMap::kStreamControlStatusReg, 8, 0x800, 0xFFFFFBFF, 0},
        {tMap::kStreamControlStatusReg, 16, 0x800, 0x00040000, 1},  // FIFO state bit
        {tMap::kStreamTransferCountReg, 1, 0x810, 0x12345678, 0x12345678},
        {tMap::kStreamPeerReg, 2, 0x808, 0x00ABCD00, 0xCD},
        {tMap::kOutputStreamDebug2, 3, 0x884, 0x0000A000, 0xA},
        {tMap::kOutputStreamDebug3, 7, 0x888, 0xBEEF0000, 0xBEEF},
        {tMap::kInputStreamDebug2, 9, 0x8A4, 0x5A5A0000, 0x5A5A},
        {tMap::kInputStreamDebug5, 1, 0x8B0, 0xFFFF1234, 0x1234},
    };
    tMap m(&accessor_, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " field " << c.field);
        // The hardware is changed before each read, and the log must then show exactly one read of
        // the full 32-bit word however narrow the field is.
        file_.poke32(c.offset, c.word);
        tStatus2 status;
        startLog();
        EXPECT_EQ(m.reg[c.id]->readField(c.field, &status), c.result);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(log(), tAccessLog{rd(c.offset, 4, c.word)});
    }

    // The write-only view of 0x810 cannot be read; holes read nothing.
    tStatus2 additive, hole;
    startLog();
    // Both reads are refused before any access, but for different reasons and with different
    // return values: the first because the register is write-only, the second because field 1 is a
    // hole.
    EXPECT_EQ(m.StreamAdditiveTransferCountReg.readField(1, &additive), 0xDEADBEEFu);
    EXPECT_EQ(m.InputStreamDebug2.readField(1, &hole), 0xFFFFFFFFu);
    EXPECT_EQ(log(), tAccessLog{});
    EXPECT_EQ(additive.getCode(), -50009);
    EXPECT_EQ(hole.getCode(), -50003);
    file_.poke32(0x8A0, 0xCAFE0000);
    startLog();
    // The same word is read twice, first through the map's register and then through the static
    // read, which needs only an accessor and an offset. Each makes its own access.
    EXPECT_EQ(m.InputStreamDebug.readRegister(nullptr), 0xCAFE0000u);
    EXPECT_EQ(tMap::tReg32IODirect32::read(&accessor_, 0x8A0, nullptr), 0xCAFE0000u);
    EXPECT_EQ(log(), (tAccessLog{rd(0x8A0, 4, 0xCAFE0000), rd(0x8A0, 4, 0xCAFE0000)}));
}

// The FIFO size has a read-only shadow: a store stays in the map; only refresh reaches the hardware.
TEST_F(tStreamCircuit, FifoSizeIsAReadOnlyShadow) {
    tMap m(&accessor_, nullptr);
    tStatus2 status;
    startLog();
    // The store is accepted although the hardware register cannot be written. It sets no dirty
    // mark, because no flush could ever clear it.
    m.StreamFifoSizeReg.setField(0, 1020, &status);
    EXPECT_EQ(m.StreamFifoSizeReg.getField(1, &status), 1020u);
    EXPECT_EQ(m.dirty[tMap::kStreamFifoSizeReg], 0);
    EXPECT_EQ(status.getCode(), 0);
    tStatus2 flush, write;
    // Force does not override the access check: both the forced flush and the forced field write
    // are refused without touching the bus.
    m.StreamFifoSizeReg.flush(&flush, true);
    m.StreamFifoSizeReg.writeField(1, 1, &write, true);
    EXPECT_EQ(flush.getCode(), -50012);
    EXPECT_EQ(write.getCode(), -50012);
    EXPECT_EQ(log(), tAccessLog{});

    // A simulated device gets its FIFO size written through the map's accessor; refresh reads it back.
    startLog();
    // The write bypasses the map, so the shadow still holds 1020 until the refresh replaces it
    // with 16382.
    accessor_.write32(0x814, 16382, nullptr);
    m.StreamFifoSizeReg.refresh(&status);
    EXPECT_EQ(m.StreamFifoSizeReg.getField(0, &status), 16382u);
    EXPECT_EQ(log(), (tAccessLog{wr(0x814, 4, 16382), rd(0x814, 4, 16382)}));
}

// The input controller's configuration: refresh, change one field, flush; then a direct write and the
// accessor's flush.
TEST_F(tStreamCircuit, ShadowedFieldsReachTheirRegisters) {
    tMap m(&accessor_, nullptr);
    flushEveryRegister(m);
    file_.poke32(0x81C, 0xAAAA0000);
    file_.poke32(0x828, 0x30000103);
    file_.poke32(0x820, 0x01000000);
    tStatus2 status;
    startLog();
    // Refresh comes first so that the flush puts back what the hardware holds in the other fields.
    // 516 is 0x204, so 0xAAAA0000 becomes 0xAAAA0204; without the refresh the upper half would be
    // written from a stale shadow.
    m.StreamTransferLimitReg.refresh(&status);
    m.StreamTransferLimitReg.setField(1, 516, &status);
    m.StreamTransferLimitReg.flush(&status, false);
    m.StreamQuantumReg.refresh(&status);
    // The old quantum must be taken before the next line overwrites it. 0x30000103 gives 3, and
    // clearing field 1 leaves 0x30000100 with bits 8, 28 and 29 intact.
    const std::uint32_t quantum = m.StreamQuantumReg.getField(1, &status);
    m.StreamQuantumReg.setField(1, 0, &status);
    m.StreamQuantumReg.flush(&status, false);
    m.StreamEvictionReg.refresh(&status);
    // Field 4 is bit 31, so 0x01000000 turns into 0x81000000 and the value in the low field is
    // kept.
    m.StreamEvictionReg.setField(4, 1, &status);
    m.StreamEvictionReg.flush(&status, false);
    m.StreamPacketAlignmentReg.writeRegister(0, &status);
    // The accessor's flush appears in the log as a read of 0x800, the last access, after the
    // direct write it follows.
    accessor_.flush();
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(quantum, 3u);
    EXPECT_EQ(log(), (tAccessLog{rd(0x81C, 4, 0xAAAA0000), wr(0x81C, 4, 0xAAAA0204), rd(0x828, 4, 0x30000103),
                                 wr(0x828, 4, 0x30000100), rd(0x820, 4, 0x01000000), wr(0x820, 4, 0x81000000),
                                 wr(0x838, 4, 0), rd(0x800, 4, 0)}));

    struct tField {
        std::uint32_t id;
        std::uint32_t field;
        std::uint32_t value;
        std::uint32_t offset;
        std::uint32_t word;
    };
    const tField fields[] = {
        {tMap::kStreamTransferLimitReg, 2, 0xFFFF, 0x81C, 0xFFFF0000},
        {tMap::kStreamEvictionReg, 1, 0x1FFFFFF, 0x820, 0x01FFFFFF},
        {tMap::kStreamEvictionReg, 2, 0x1F, 0x820, 0x3E000000},
        {tMap::kStreamEvictionReg, 3, 1, 0x820, 0x40000000},
        {tMap::kStreamTransactionLimitReg, 2, 0xFF, 0x824, 0xFF00},
        {tMap::kStreamQuantumReg, 3, 1, 0x828, 0x100},
        {tMap::kStreamQuantumReg, 5, 3, 0x828, 0x30000000},
        {tMap::kStreamQuantumReg, 7, 1, 0x828, 0x80000000},
        {tMap::kOutputStreamPushingControlReg, 1, 3, 0x840, 0x3},
        {tMap::kOutputStreamPushingControlReg, 3, 1, 0x840, 0x8},
        {tMap::kOutputStreamPushingUpperAddressReg, 1, 0xFFFFFFFF, 0x848, 0xFFFFFFFF},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(testing::Message() << "id " << f.id << " field " << f.field);
        // Each row starts from a zero word so that the expected write holds the tested field
        // alone. The flush is forced because storing 0 over 0 would not necessarily leave a mark.
        m.reg[f.id]->setField(0, 0, nullptr);
        m.reg[f.id]->flush(nullptr, true);
        startLog();
        // No force is needed: the value is nonzero and so differs from the field just cleared.
        m.reg[f.id]->writeField(f.field, f.value, &status, false);
        EXPECT_EQ(log(), tAccessLog{wr(f.offset, 4, f.word)});
    }
    tStatus2 hole;
    m.StreamQuantumReg.setField(2, 1, &hole);
    EXPECT_EQ(hole.getCode(), -50003);
    // The hole at field 4 has an empty mask, while field 8, past the field in bit 31, gives all
    // ones. By its value alone that answer looks like a whole-word mask.
    EXPECT_EQ(tMap::tStreamQuantumReg::maskFor(4, nullptr), 0u);
    EXPECT_EQ(tMap::tStreamQuantumReg::maskFor(7, nullptr), 0x80000000u);
    EXPECT_EQ(tMap::tStreamQuantumReg::maskFor(8, &hole), 0xFFFFFFFFu);
}

TEST_F(tStreamCircuit, TypedSettersDropTheBitsBeyondTheirField) {
    tMap m(&accessor_, nullptr);
    flushEveryRegister(m);
    tStatus2 status;
    // The field is 16 bits wide, so 0x12345 is stored as 0x2345 with no error and the register is
    // marked. The same value given to setField further down is reported as -50005.
    m.StreamGovernorReg.setGovernorInterval(0x12345, &status);
    EXPECT_EQ(m.StreamGovernorReg.getField(0, &status), 0x2345u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(m.dirty[tMap::kStreamGovernorReg], 1);
    tStatus2 wide;
    m.StreamGovernorReg.setField(1, 0x12345, &wide);
    EXPECT_EQ(wide.getCode(), -50005);

    // The memory space is a single bit: 3 is stored as 1, and setting 1 again after the flush is
    // then no change.
    m.StreamPeerConfig[2].setPeerMemorySpace(3, &status);
    EXPECT_EQ(m.StreamPeerConfig[2].getField(0, &status), 1u);
    startLog();
    m.StreamPeerConfig[2].flush(&status, false);
    m.StreamPeerConfig[2].setPeerMemorySpace(1, &status);  // unchanged: stays clean
    m.StreamPeerConfig[2].flush(&status, false);
    EXPECT_EQ(log(), tAccessLog{wr(0x920, 4, 1)});
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tStreamCircuit, PeerTablesTakeTheirOffsetsIdentifiersAndGroups) {
    tMap m(&accessor_, nullptr);
    // Elements count up from the first identifier and offset: 28 + 3 is 31, and 0x904 + 3 * 0x10
    // is 0x934.
    EXPECT_EQ(m.StreamPeerConfig[3].getId(), 31u);
    EXPECT_EQ(m.StreamPeerStreamNumber[3].getOffset(), 0x934u);
    // Each row gives the array's accessor, element count, first identifier, first offset, stride,
    // width in bytes and group. The groups run 3, 2, 1 against the identifier order, and the last
    // two arrays start at the same offset but have separate identifiers and groups.
    expectRegisterArrays<tMap>(
        m, file_,
        {{"peer configuration", [](tMap& m, std::uint32_t i) -> tMap::tRegister& { return m.StreamPeerConfig[i]; }, 4,
          28, 0x900, 0x10, 4, 3},
         {"local address", [](tMap& m, std::uint32_t i) -> tMap::tRegister& { return m.StreamPeerLocalAddress[i]; },
          4, 32, 0x904, 0x10, 4, 2},
         {"stream number", [](tMap& m, std::uint32_t i) -> tMap::tRegister& { return m.StreamPeerStreamNumber[i]; },
          4, 36, 0x904, 0x10, 4, 1}},
        0, true);
    // A register outside the arrays has no group, so code that walks reg must expect a null
    // pointer here.
    EXPECT_EQ(m.StreamGovernorReg.getArrayGroup(), nullptr);
}

// 0x904 + 0x10 * i is one word seen as a local address and as a stream number. The two views share one
// shadow: flushing the stream number keeps the local address stored before, and the reverse.
TEST_F(tStreamCircuit, TheTwoViewsOfAPeerWordShareOneShadow) {
    tMap m(&accessor_, nullptr);
    flushEveryRegister(m);
    tStatus2 status;
    startLog();
    // The address fills bits 27:0 and field 2 bits 31:28, giving 0x50ABCDEF. The stream number
    // then sets bits 21:12, which turns ABC into BFF and gives 0x50BFFDEF, with the top digit and
    // the low DEF unchanged.
    m.StreamPeerLocalAddress[1].setField(1, 0x0ABCDEF, &status);
    m.StreamPeerLocalAddress[1].setField(2, 0x5, &status);
    m.StreamPeerLocalAddress[1].flush(&status, false);
    m.StreamPeerStreamNumber[1].setField(2, 0x3FF, &status);
    m.StreamPeerStreamNumber[1].flush(&status, false);
    // writeField stores and writes in one step. Element 2 was 0, so only 0xC in bits 31:28
    // appears, and elements 0 and 1 are not touched.
    m.StreamPeerStreamNumber[2].writeField(4, 0xC, &status, false);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(log(), (tAccessLog{wr(0x914, 4, 0x50ABCDEF), wr(0x914, 4, 0x50BFFDEF), wr(0x924, 4, 0xC0000000)}));
    EXPECT_EQ(m.StreamPeerLocalAddress[1].getField(0, nullptr), m.StreamPeerStreamNumber[1].getField(0, nullptr));
    EXPECT_EQ(m.StreamPeerLocalAddress[2].getField(2, nullptr), 0xCu);
    EXPECT_EQ(m.StreamPeerStreamNumber[0].getField(0, nullptr), 0u);

    // Each view keeps its own dirty mark: the local address stays clean while the stream number changes.
    m.StreamPeerStreamNumber[1].setField(2, 0x001, &status);
    EXPECT_EQ(m.dirty[tMap::kStreamPeerStreamNumber + 1], 1);
    EXPECT_EQ(m.dirty[tMap::kStreamPeerLocalAddress + 1], 0);

    // A refresh through either view updates both.
    file_.poke32(0x904, 0x1234F678);
    // Of 0x1234F678 the address view takes the low 28 bits, 0x234F678, and the stream number bits
    // 21:12, 0x34F.
    m.StreamPeerStreamNumber[0].refresh(&status);
    EXPECT_EQ(m.StreamPeerLocalAddress[0].getField(1, nullptr), 0x234F678u);
    EXPECT_EQ(m.StreamPeerStreamNumber[0].getField(2, nullptr), 0x34Fu);
}

// The stream-number view's own field checks, and the input controller's attach step.
TEST_F(tStreamCircuit, StreamNumberFields) {
    tMap m(&accessor_, nullptr);
    flushEveryRegister(m);
    // All ones are stored through the other view, so clearing the stream number shows exactly
    // which bits it owns: 0xFFC00FFF has zeros only in bits 21:12.
    m.StreamPeerLocalAddress[0].setRegister(0xFFFFFFFF, nullptr);
    m.StreamPeerLocalAddress[0].flush(nullptr, false);
    tStatus2 status;
    m.StreamPeerStreamNumber[0].setField(2, 0x000, &status);
    EXPECT_EQ(m.StreamPeerStreamNumber[0].getField(0, &status), 0xFFC00FFFu);
    m.StreamPeerStreamNumber[0].setField(2, 0x3FF, &status);
    EXPECT_EQ(m.StreamPeerStreamNumber[0].getField(0, &status), 0xFFFFFFFFu);
    EXPECT_EQ(status.getCode(), 0);
    struct tBad {
        std::uint32_t field;
        std::uint32_t value;
        std::int32_t code;
    };
    // 0x400 needs an eleventh bit and is too wide for the field. The three holes are tried with 0,
    // so the width cannot be the reason for their refusal.
    for (const tBad& b : {tBad{2, 0x400, -50005}, tBad{1, 0, -50003}, tBad{3, 0, -50003}, tBad{5, 0, -50003}}) {
        SCOPED_TRACE(b.field);
        tStatus2 bad;
        m.StreamPeerStreamNumber[0].setField(b.field, b.value, &bad);
        EXPECT_EQ(bad.getCode(), b.code);
    }

    // Attach: the 10-bit stream number into element 0, flushed without force only when it changed.
    startLog();
    // The word is still all ones here, since the refused calls changed nothing. 0x155 in bits
    // 21:12 makes it 0xFFD55FFF; storing it a second time sets no mark, so the second flush is
    // silent.
    m.StreamPeerStreamNumber[0].setField(2, 0x155, &status);
    m.StreamPeerStreamNumber[0].flush(&status, false);
    m.StreamPeerStreamNumber[0].setField(2, 0x155, &status);
    m.StreamPeerStreamNumber[0].flush(&status, false);
    EXPECT_EQ(log(), tAccessLog{wr(0x904, 4, 0xFFD55FFF)});
}

TEST_F(tStreamCircuit, MarkDirtyChecksTheMaskedIdentifier) {
    tMap m(&accessor_, nullptr);
    expectMarkDirtyBounds(m, 40, "qxkdx3/tStreamCircuitRegMap");
    for (auto& mark : m.dirty) mark = 0;
    // Bit 25 lies outside the part of the argument used as identifier, so the call marks register
    // 5 and nothing else.
    m.markDirty(5 | (1u << 25), nullptr);
    EXPECT_EQ(dirtyIds(m), std::vector<std::uint32_t>{5});
}

TEST_F(tStreamCircuit, ALockSetTakesOnlyItsGroups) {
    tMap m(&accessor_, nullptr);
    nQXKDX3100::nRegisterMap::tArrayGroup* numbers = m.StreamPeerStreamNumber[0].getArrayGroup();
    nQXKDX3100::nRegisterMap::tArrayGroup* addresses = m.StreamPeerLocalAddress[0].getArrayGroup();
    nQXKDX3100::nRegisterMap::tArrayGroup* configs = m.StreamPeerConfig[0].getArrayGroup();
    // The flags are indexed by group number, so three groups need four entries, with entry 0
    // standing for no group.
    static_assert(std::extent_v<decltype(tMap::tLockSet::flags)> == 4);
    tMap::tLockSet set;
    tStatus2 status;
    // Group 2 is the local addresses. The 0 is accepted and adds no lock, so after lock only that
    // one group is held.
    m.makeLockSet(&set, {2, 0}, &status);
    m.lock(set, &status);
    EXPECT_TRUE(lockIsFree(numbers));
    EXPECT_FALSE(lockIsFree(addresses));
    EXPECT_TRUE(lockIsFree(configs));
    m.unlock(set, &status);
    EXPECT_TRUE(lockIsFree(addresses));
    EXPECT_EQ(status.getCode(), 0);

    // Group 4 lies beyond the map's three: refused, and the set stays empty.
    tStatus2 outside;
    // Group 1 is valid but is not kept either: one bad number leaves the whole set empty,
    // including what the earlier call had put in it.
    m.makeLockSet(&set, {1, 4}, &outside);
    expectReportFrom(outside, -50003, "qxkdx3/tStreamCircuitRegMap");
    EXPECT_EQ(std::vector<std::uint32_t>(std::begin(set.flags), std::end(set.flags)),
              (std::vector<std::uint32_t>{0, 0, 0, 0}));
}

// A group lock the platform cannot make is reported by the constructor, and by every lock set naming
// that group, which then holds none of its locks.
TEST_F(tStreamCircuit, AGroupLockThatCannotBeMadeIsReported) {
    // Taken before the first map is built, as the level every round must return to once its map
    // and reports are gone.
    const std::int64_t live = qxbench::liveAllocations();
    for (std::uint32_t failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE(failing);
        // The map makes its locks in group order, so failing allocation 1, 2 or 3 leaves exactly
        // that group without a lock. The storage from make_unique is not counted among them.
        qxbench::failNthAllocation(failing);
        tStatus2 built;
        auto m = std::make_unique<tMap>(&accessor_, &built);
        // The faults are cleared right after construction, so the lock set and the reports below
        // run with working allocation.
        qxbench::clearAllocationFaults();
        expectReportFrom(built, -52000, "qxkdx3/tStreamCircuitRegMap");
        nQXKDX3100::nRegisterMap::tArrayGroup* groups[] = {m->StreamPeerStreamNumber[0].getArrayGroup(),
                                                           m->StreamPeerLocalAddress[0].getArrayGroup(),
                                                           m->StreamPeerConfig[0].getArrayGroup()};
        for (std::uint32_t g = 1; g <= 3; ++g) EXPECT_EQ(groups[g - 1]->lock == nullptr, g == failing) << g;
        tMap::tLockSet set;
        tStatus2 status;
        // Both calls use the same status, so the failure recorded while the set is made is still
        // there when lock runs, and no lock is taken, not even those of the two intact groups.
        m->makeLockSet(&set, {1, 2, 3}, &status);
        m->lock(set, &status);
        expectReportFrom(status, -52000, "qxkdx3/tStreamCircuitRegMap");
        for (std::uint32_t g = 1; g <= 3; ++g) {
            if (g == failing) continue;  // no lock to take
            EXPECT_TRUE(lockIsFree(groups[g - 1])) << g;
        }
        status.clear();
        // This is the pointer's reset, which destroys the map, not the map's own reset. Together
        // with clearing both statuses it must happen before the allocations are counted.
        m.reset();
        built.clear();
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
}

}  // namespace
}  // namespace qxtest
