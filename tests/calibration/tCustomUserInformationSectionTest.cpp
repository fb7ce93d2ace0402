// Entries of a custom-user-information record by tag and by offset, in both byte orders.
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include "source/qxkavr/kdx3/cal/tCustomUserInformationSection.h"

#include <cstring>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOP100::tCustomUserInformationSection;
// Expected reports name this path with a line. Several failures share the code -50150, so the line
// is what tells a wrong width, an absent tag and a cut entry apart.
constexpr const char* kSource = "source/qxkavr/kdx3/cal/tCustomUserInformationSection";

// The default record's data: {41 55, 2, 01 00}, {56 53, 4, 00 C0 00 01}.
const std::vector<std::uint8_t> kDefaultData = {0x41, 0x55, 0x02, 0x00, 0x01, 0x00, 0x56,
                                                0x53, 0x04, 0x00, 0x00, 0xC0, 0x00, 0x01};
// The same entries stored big-endian.
const std::vector<std::uint8_t> kBigEndianData = {0x41, 0x55, 0x00, 0x02, 0x00, 0x01, 0x56,
                                                  0x53, 0x00, 0x04, 0x00, 0xC0, 0x00, 0x01};

class tCustomUserInformationSectionTest : public tLeakCheckedTest {
protected:
    // The constructor only sizes the buffer and sets the byte order; the bytes are copied in
    // afterwards through data(). Malformed records can therefore be built with a clean status, and
    // their faults show up at the first access.
    static std::unique_ptr<tCustomUserInformationSection> section(const std::vector<std::uint8_t>& bytes,
                                                                  std::uint32_t littleEndian) {
        nQXHLOG100::tStatus2 status;
        auto made = std::make_unique<tCustomUserInformationSection>(static_cast<std::uint32_t>(bytes.size()),
                                                                    littleEndian, status);
        EXPECT_EQ(reportOf(status), kClean);
        // An empty section has a null data(), and memcpy must not be given a null pointer even for
        // zero bytes.
        if (!bytes.empty()) std::memcpy(made->data(), bytes.data(), bytes.size());
        return made;
    }
};

// An entry is a 16-bit tag, a 16-bit length and then its data, with all three read in the
// section's byte order. A getter walks the headers to the tag, checks that the length equals its
// own width, and only then reads the value.
TEST_F(tCustomUserInformationSectionTest, TypedReadsByTag) {
    enum tWidth { k8, k16, k32 };
    struct tCase {
        const char* name;
        std::vector<std::uint8_t> data;
        std::uint32_t littleEndian;
        std::uint16_t tag;
        tWidth width;
        std::uint32_t value;
        tReport report;
    };
    // The bytes 41 55 are tag 0x5541 little-endian and 0x4155 big-endian. Read big-endian, the
    // length 02 00 becomes 512: looking up 0x4155 finds the entry but fails the width check, while
    // looking up 0x5541 steps past the end and reports the tag absent. In the cut header, the
    // second entry starts at 6 and its length needs bytes 8 and 9 of a 9-byte buffer, so the
    // 16-bit read itself reports.
    const tCase cases[] = {
        {"16 bits", kDefaultData, 1, 0x5541, k16, 1, kClean},
        {"32 bits", kDefaultData, 1, 0x5356, k32, 0x0100C000, kClean},
        {"big-endian", kBigEndianData, 0, 0x4155, k16, 1, kClean},
        {"big-endian 32 bits", kBigEndianData, 0, 0x5653, k32, 0x00C00001, kClean},
        {"little-endian lengths read big-endian", kDefaultData, 0, 0x4155, k16, 0xFFFF, {-50150, kSource, 111}},
        {"32 bits of a 2-byte entry", kDefaultData, 1, 0x5541, k32, 0xFFFFFFFF, {-50150, kSource, 134}},
        {"8 bits of a 2-byte entry", kDefaultData, 1, 0x5541, k8, 0xFF, {-50150, kSource, 88}},
        {"16 bits of a 4-byte entry", kDefaultData, 1, 0x5356, k16, 0xFFFF, {-50150, kSource, 111}},
        {"absent tag", kDefaultData, 1, 0x1234, k16, 0xFFFF, {-50150, kSource, 288}},
        {"tag read in the wrong order", kDefaultData, 0, 0x5541, k16, 0xFFFF, {-50150, kSource, 288}},
        {"entry cut at the end",
         {0x41, 0x55, 0x04, 0x00, 0x01, 0x00},
         1,
         0x5541,
         k32,
         0xFFFFFFFF,
         {-50150, kSource, 343}},
        {"header cut at the end",
         {0x41, 0x55, 0x02, 0x00, 0x01, 0x00, 0x56, 0x53, 0x04},
         1,
         0x1234,
         k32,
         0xFFFFFFFF,
         {-50150, kSource, 319}},
        {"empty", {}, 1, 0x5541, k16, 0xFFFF, {-50150, kSource, 288}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = section(c.data, c.littleEndian);
        nQXHLOG100::tStatus2 status;
        std::uint32_t value = 0;
        // The result is widened to 32 bits, so a failed getter shows all ones in its own width:
        // 0xFF, 0xFFFF or 0xFFFFFFFF.
        switch (c.width) {
        case k8: value = s->getU8(c.tag, status); break;
        case k16: value = s->getU16(c.tag, status); break;
        case k32: value = s->getU32(c.tag, status); break;
        }
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(s->hasEntry(c.tag), c.report.line != 288 && c.report.line != 319);
    }
}

TEST_F(tCustomUserInformationSectionTest, WritesByTagAndByOffsetKeepTheByteOrder) {
    auto s = section(kDefaultData, 1);
    nQXHLOG100::tStatus2 status;
    s->setU16(0x5541, 0x0203, status);
    s->setU32(0x5356, 0x0A0B0C0D, status);
    EXPECT_EQ(reportOf(status), kClean);
    // Only the data at offsets 4 to 5 and 10 to 13 changes, low byte first; tags and lengths stay
    // as they were.
    EXPECT_EQ(std::vector<std::uint8_t>(s->data(), s->data() + 14),
              (std::vector<std::uint8_t>{0x41, 0x55, 0x02, 0x00, 0x03, 0x02, 0x56, 0x53, 0x04, 0x00, 0x0D, 0x0C, 0x0B,
                                         0x0A}));
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    s->setBytes(0x5356, bytes, 4, status);
    std::uint8_t back[4] = {};
    s->getBytes(0x5356, back, 4, status);
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
    EXPECT_EQ(s->getEntryLength(0x5356, status), 4);
    EXPECT_EQ(reportOf(status), kClean);
    // The length must match the entry exactly: 3 bytes into a 4-byte entry is refused, not written
    // in part. The error stays in this status and is needed by the last check of the test.
    s->setBytes(0x5356, bytes, 3, status);
    expectReport(status, -50150, kSource, 254);

    // Access by offset does not look at entry headers, so the little-endian default bytes serve
    // for a big-endian section too.
    auto big = section(kDefaultData, 0);
    nQXHLOG100::tStatus2 bigStatus;
    big->writeU16(4, 0x0203, bigStatus);
    EXPECT_EQ(big->readU8(4, bigStatus), 0x02u);
    EXPECT_EQ(big->readU16(12, bigStatus), 0x0001u);
    EXPECT_EQ(reportOf(bigStatus), kClean);
    // Offset 11 plus 4 bytes is 15, one past the 14-byte buffer. Unlike the getters by tag, reads
    // by offset answer 32 bits of ones on failure, whatever their width.
    EXPECT_EQ(big->readU32(11, bigStatus), 0xFFFFFFFFu);
    expectReport(bigStatus, -50150, kSource, 343);
    // A fresh status is needed, since the failed read has left its error in the other one and the
    // write must report its own line.
    nQXHLOG100::tStatus2 writeStatus;
    big->writeU32(12, 0, writeStatus);
    expectReport(writeStatus, -50150, kSource, 410);
    EXPECT_EQ(big->readU16(12, status), 0xFFFFFFFFu);  // the status already holds an error
}

// A one-byte entry is set and read by tag; a byte range without its buffer is refused before any
// byte moves, unless the range is empty; the length of an absent tag is 0.
TEST_F(tCustomUserInformationSectionTest, ByteEntriesEmptyRangesAndAbsentLengths) {
    // {10 00, 1, 7E}, {20 00, 0}.
    auto s = section({0x10, 0x00, 0x01, 0x00, 0x7E, 0x20, 0x00, 0x00, 0x00}, 1);
    // Entries are packed without padding: the one-byte entry ends at offset 4, so the next header
    // starts at the odd offset 5.
    nQXHLOG100::tStatus2 status;
    s->setU8(0x0010, 0x42, status);
    EXPECT_EQ(s->getU8(0x0010, status), 0x42u);
    s->getBytes(0x0020, nullptr, 0, status);
    s->setBytes(0x0020, nullptr, 0, status);
    EXPECT_EQ(reportOf(status), kClean);
    // The refused calls each get their own status, so that one error cannot hide the next.
    nQXHLOG100::tStatus2 get;
    s->getBytes(0x0010, nullptr, 1, get);
    expectReport(get, -50150, kSource, 158);
    nQXHLOG100::tStatus2 set;
    s->setBytes(0x0010, nullptr, 1, set);
    expectReport(set, -50150, kSource, 254);
    EXPECT_EQ(s->data()[4], 0x42u);
    nQXHLOG100::tStatus2 absent;
    EXPECT_EQ(s->getEntryLength(0x1234, absent), 0u);
    expectReport(absent, -50150, kSource, 288);
}

// An access by offset that reaches past the buffer is refused at its own line: a read answers all
// ones, a write moves no byte.
TEST_F(tCustomUserInformationSectionTest, AnAccessByOffsetPastTheEndIsRefusedAtItsLine) {
    using tSection = tCustomUserInformationSection;
    using tStatus2 = nQXHLOG100::tStatus2;
    // Lambdas without captures convert to plain function pointers, so reads and writes share one
    // table; the comma expression gives the void writes their 0. The offsets 14, 13 and 11 each
    // make the access end at byte 15 of 14, the smallest overrun for its width.
    struct tCase {
        const char* name;
        std::uint32_t (*access)(tSection&, tStatus2&);  // a write answers 0
        std::uint32_t answer;
        std::uint32_t line;
    } const cases[] = {
        {"read 8 bits", [](tSection& s, tStatus2& st) { return s.readU8(14, st); }, 0xFFFFFFFF, 302},
        {"read 16 bits", [](tSection& s, tStatus2& st) { return s.readU16(13, st); }, 0xFFFFFFFF, 319},
        {"read 32 bits", [](tSection& s, tStatus2& st) { return s.readU32(11, st); }, 0xFFFFFFFF, 343},
        {"write 8 bits", [](tSection& s, tStatus2& st) { return s.writeU8(14, 7, st), 0u; }, 0, 367},
        {"write 16 bits", [](tSection& s, tStatus2& st) { return s.writeU16(13, 7, st), 0u; }, 0, 384},
        {"write 32 bits", [](tSection& s, tStatus2& st) { return s.writeU32(11, 7, st), 0u; }, 0, 410},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = section(kDefaultData, 1);
        tStatus2 status;
        EXPECT_EQ(c.access(*s, status), c.answer);
        expectReport(status, -50150, kSource, c.line);
        EXPECT_EQ(std::vector<std::uint8_t>(s->data(), s->data() + kDefaultData.size()), kDefaultData);
    }
}

TEST_F(tCustomUserInformationSectionTest, ABufferThatCannotBeHadIsReported) {
    nQXHLOG100::tStatus2 status;
    // The section under test is a local object, not one from the helper, whose make_unique would
    // use up the failing allocation before the buffer is requested. The fault is cleared right
    // after construction so that later allocations succeed.
    qxbench::failNthAllocation(1);
    tCustomUserInformationSection s(16, 1, status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(status.getCode(), -50352);
    EXPECT_EQ(s.data(), nullptr);
    nQXHLOG100::tStatus2 empty;
    // A null data() alone does not mean failure: a size of 0 also gives null, but with a clean
    // status. Callers must look at the status to tell the two apart.
    tCustomUserInformationSection none(0, 1, empty);
    EXPECT_EQ(none.data(), nullptr);
    EXPECT_EQ(reportOf(empty), kClean);
    tCustomUserInformationSection one(1, 1, empty);
    EXPECT_NE(one.data(), nullptr);
}

// A typed write to an entry of another width is refused at the setter's own line and moves no byte.
TEST_F(tCustomUserInformationSectionTest, ATypedWriteOfAnotherWidthIsRefusedAtItsLine) {
    // The tags all exist in the default data, so each refusal comes from the length check and not
    // from the lookup. The value 7 appears nowhere in that data, so a stray write would show in
    // the final comparison.
    struct tCase {
        const char* name;
        std::uint16_t tag;
        void (*set)(tCustomUserInformationSection&, std::uint16_t, nQXHLOG100::tStatus2&);
        std::uint32_t line;
    } const cases[] = {
        {"8 bits into a 2-byte entry", 0x5541,
         [](tCustomUserInformationSection& s, std::uint16_t tag, nQXHLOG100::tStatus2& st) { s.setU8(tag, 7, st); },
         185},
        {"16 bits into a 4-byte entry", 0x5356,
         [](tCustomUserInformationSection& s, std::uint16_t tag, nQXHLOG100::tStatus2& st) { s.setU16(tag, 7, st); },
         208},
        {"32 bits into a 2-byte entry", 0x5541,
         [](tCustomUserInformationSection& s, std::uint16_t tag, nQXHLOG100::tStatus2& st) { s.setU32(tag, 7, st); },
         231},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = section(kDefaultData, 1);
        nQXHLOG100::tStatus2 status;
        c.set(*s, c.tag, status);
        expectReport(status, -50150, kSource, c.line);
        EXPECT_EQ(std::vector<std::uint8_t>(s->data(), s->data() + kDefaultData.size()), kDefaultData);
    }
}

}  // namespace
}  // namespace qxtest
