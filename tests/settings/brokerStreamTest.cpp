/*
 * Tests how values turn into bytes and back. A writer gathers them in one buffer, and a reader
 * over that buffer must ask for them in the order they were written, since the bytes carry no type
 * tags. One status runs through a chain of calls and is checked after it, because an error turns
 * later reads into no-ops. Identifiers travel through the same two streams. Allocation faults are
 * armed right before the call they are meant for, so a refused length can be told from exhausted
 * storage.
 */
#include "support/tLeakCheckedTest.h"

#include <qx/bench/testbench.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/vux/tByteStreamReader.h>
#include <qx/vux/tByteStreamWriter.h>

#include <cstring>
#include <vector>

namespace {

using nQXVUX100::tByteStreamReader;
using nQXVUX100::tByteStreamWriter;
using nQXVUX100::tStandardString;
using tBytes = std::vector<std::uint8_t>;

class tBrokerStream : public qxtest::tLeakCheckedTest {};

tStandardString<char> text(const char* value) {
    tStandardString<char> s;
    s.assign(value, std::strlen(value));
    return s;
}

TEST_F(tBrokerStream, EncodingIsBigEndianWithCountedStrings) {
    tByteStreamWriter writer;
    std::int32_t status = 0;
    writer.writeU8(0x12, status);
    writer.writeI16(-2, status);
    writer.writeU32(0x01020304, status);
    writer.writeU64(0x0102030405060708ull, status);
    writer.writeString(text("ab"), status);
    tStandardString<wchar_t> wide;
    // The second character lies above 0xFFFF and still counts as one: the count of 2 stands for
    // characters of four bytes each, eight bytes of data in all.
    const wchar_t w[] = {L'z', static_cast<wchar_t>(0x1F600)};
    wide.assign(w, 2);
    writer.writeWideString(wide, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(writer.getBytes(), (tBytes{0x12, 0xFF, 0xFE, 1,   2, 3, 4, 1, 2, 3, 4, 5,   6, 7, 8,    0, 0,
                                         0,    2,    'a',  'b', 0, 0, 0, 2, 0, 0, 0, 'z', 0, 1, 0xF6, 0}));
    tByteStreamReader reader(writer.getBytes().data(), writer.getBytes().size());
    EXPECT_EQ(reader.readU8(status), 0x12);
    EXPECT_EQ(reader.readI16(status), -2);
    EXPECT_EQ(reader.readU32(status), 0x01020304u);
    EXPECT_EQ(reader.readU64(status), 0x0102030405060708ull);
    EXPECT_STREQ(reader.readString(status).c_str(), "ab");
    const auto back = reader.readWideString(status);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.c_str()[1], static_cast<wchar_t>(0x1F600));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reader.getRemaining(), 0u);
}

TEST_F(tBrokerStream, ReadingPastTheEndIsAnErrorAndStopsEveryLaterRead) {
    // Reads as the number 9 followed by one byte, or as a string count of 9 with one byte behind
    // it.
    const tBytes bytes{0, 0, 0, 9, 'x'};
    struct tCase {
        const char* what;
        int read;  // 0 U32 past the end, 1 string count beyond the data, 2 wide count beyond the data
    } cases[] = {{"integer", 0}, {"string", 1}, {"wide string", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tByteStreamReader reader(bytes.data(), bytes.size());
        std::int32_t status = 0;
        qxbench::failNthAllocation(1);  // nothing may be reserved for a count the data cannot back
        if (c.read == 0) {
            EXPECT_EQ(reader.readU32(status), 9u);
            EXPECT_EQ(reader.readU32(status), 0u);
            // The failed read needed four bytes and had one, and it consumes nothing.
            EXPECT_EQ(reader.getRemaining(), 1u);
        } else if (c.read == 1) {
            EXPECT_TRUE(reader.readString(status).empty());
            // All five bytes remain, so a refused string gives its count back as well.
            EXPECT_EQ(reader.getRemaining(), 5u);
        } else {
            EXPECT_TRUE(reader.readWideString(status).empty());
        }
        EXPECT_EQ(qxbench::allocationAttempts(), 0u);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(status, nQXVUX100::kStreamEnd);
        // After the integer case one byte is still unread, so the 0 comes from the status and not
        // from the end of the data.
        EXPECT_EQ(reader.readU8(status), 0u);  // does nothing once the status holds an error
        EXPECT_EQ(status, nQXVUX100::kStreamEnd);
    }
    // A string the data backs but storage cannot hold.
    const tBytes one{0, 0, 0, 1, 'x'};
    tByteStreamReader short1(one.data(), one.size());
    std::int32_t status = 0;
    qxbench::failNthAllocation(1);
    EXPECT_TRUE(short1.readString(status).empty());
    EXPECT_EQ(status, -50352);
}

TEST_F(tBrokerStream, IdentifierStreamsGuidNameNumberAndKeepsItsFailureFlag) {
    const std::uint8_t guidBytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::int32_t status = 0;
    const nQXVEN100::tGeneralIdentifier id(nQXVUX100::tGUID(guidBytes), "AOBank", 3, status);
    EXPECT_EQ(status, 0);
    tByteStreamWriter writer;
    // Sixteen bytes of GUID, a count of 6 with the name, and the number in four bytes make 30.
    id.writeExternal(writer, status);
    EXPECT_EQ(writer.getBytes(), (tBytes{1,  2, 3, 4, 5, 6,   7,   8,   9,   10,  11,  12, 13, 14, 15,
                                         16, 0, 0, 0, 6, 'A', 'O', 'B', 'a', 'n', 'k', 0,  0,  0,  3}));
    nQXVEN100::tGeneralIdentifier back;
    EXPECT_NE(back, id);
    tByteStreamReader reader(writer.getBytes().data(), writer.getBytes().size());
    back.readExternal(reader, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(back, id);
    // A truncated read leaves the identifier as it was.
    for (std::size_t size = 0; size < writer.getBytes().size(); ++size) {
        tByteStreamReader cut(writer.getBytes().data(), size);
        nQXVEN100::tGeneralIdentifier kept = id;
        std::int32_t code = 0;
        kept.readExternal(cut, code);
        EXPECT_EQ(code, nQXVUX100::kStreamEnd);
        EXPECT_EQ(kept, id);
    }
    // A name that cannot be stored.
    qxbench::failNthAllocation(1);
    // A copy has no status to report through, so the flag is its only sign of the lost name.
    nQXVEN100::tGeneralIdentifier copy = id;
    qxbench::clearAllocationFaults();
    EXPECT_TRUE(copy.hasAllocationFailed());
    // Faults are already cleared, so this flag can only have come from the source of the copy.
    nQXVEN100::tGeneralIdentifier again = copy;  // the flag travels with a copy
    EXPECT_TRUE(again.hasAllocationFailed());
    EXPECT_FALSE(id.hasAllocationFailed());
    status = 0;
    qxbench::failNthAllocation(1);
    // With a status at hand the constructor reports the failure both ways, as a code and as the
    // flag.
    const nQXVEN100::tGeneralIdentifier starved(nQXVUX100::tGUID(), "AOBank", 0, status);
    EXPECT_EQ(status, -50352);
    EXPECT_TRUE(starved.hasAllocationFailed());
}

}  // namespace
