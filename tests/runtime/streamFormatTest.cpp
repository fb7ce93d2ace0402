/*
 * Pins down the byte format shared by tDataWriter and tDataReader: integers go big-endian with no
 * padding, and a text is an eight-byte count of units followed by the units, one byte each when
 * narrow and two when wide. One table of cases serves both the round trip of single values and the
 * stream of all of them in a row. The other tests cover cut streams, counts larger than the bytes
 * behind them, and allocations that fail. A status travels through the calls, and the code it
 * holds decides whether the next call does any work.
 */
#include "support/tBenchTest.h"

#include "qxadub/protons/serialization/tArrayReader.h"
#include "qxadub/protons/serialization/tDataReader.h"
#include "qxadub/protons/serialization/tDataWriter.h"
#include "qxadub/protons/serialization/tGrowableArrayWriter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace nQXVEXOR100::nQXADUB000;
using nQXVEXOR100::nQXADUBS100::tStatus;
using tBytes = std::vector<std::uint8_t>;
using tReader = tDataReader<tArrayReader<unsigned char>>;
using tWriter = tDataWriter<tGrowableArrayWriter<unsigned char>>;

// The code a read leaves in the status when the bytes run out. It is positive, yet it stops later
// reads just as a negative error does, while the positive 50202 does not.
constexpr std::int64_t kEnd = 52012;

tBytes bytesOf(const tGrowableArrayWriter<unsigned char>& sink) {
    const auto& array = sink.getArray();
    return tBytes(array.data(), array.data() + array.size());
}

template <typename tChar> std::basic_string<tChar> textOf(const tBasicString<tChar>& text) {
    // The length is passed along with the pointer, so a zero unit inside the text is kept instead
    // of ending it.
    return std::basic_string<tChar>(text.c_str(), text.length());
}

template <typename tChar> void setText(tBasicString<tChar>& text, const std::basic_string<tChar>& value) {
    text.assign(value.data(), value.data() + value.size());
    // ASSERT_EQ returns from this helper only, not from the test that called it, and it needs a
    // function returning void.
    ASSERT_EQ(text.length(), value.size());
}

// Gives the eight-byte big-endian count that stands before a text. The shift runs from 56 down to
// 0, so 17 becomes seven zero bytes and then 0x11.
tBytes lengthBytes(std::uint64_t n) {
    tBytes bytes;
    for (int i = 7; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    return bytes;
}

// One value of each kind: how it is written, the bytes it becomes, and whether reading those bytes
// gives it back.
struct tFormatCase {
    const char* name;
    std::function<void(tWriter&, tStatus&)> write;
    tBytes bytes;
    std::function<bool(tReader&, tStatus&)> readsBack;
};

const std::vector<tFormatCase>& formatCases() {
    // Built on the first call and kept, so later calls return the same table. Negative integers
    // stand in two's complement: -0x1234 is 0xEDCC at 16 bits, hence the bytes ED CC.
    static const std::vector<tFormatCase> cases = {
        {"U8",
         [](tWriter& w, tStatus& s) { w.writeU8(0xAB, s); },
         {0xAB},
         [](tReader& r, tStatus& s) { return r.readU8(s) == 0xAB; }},
        {"I8",
         [](tWriter& w, tStatus& s) { w.writeI8(-2, s); },
         {0xFE},
         [](tReader& r, tStatus& s) { return r.readI8(s) == -2; }},
        {"U16",
         [](tWriter& w, tStatus& s) { w.writeU16(0x1234, s); },
         {0x12, 0x34},
         [](tReader& r, tStatus& s) { return r.readU16(s) == 0x1234; }},
        {"I16",
         [](tWriter& w, tStatus& s) { w.writeI16(-0x1234, s); },
         {0xED, 0xCC},
         [](tReader& r, tStatus& s) { return r.readI16(s) == -0x1234; }},
        {"U32",
         [](tWriter& w, tStatus& s) { w.writeU32(0x12345678, s); },
         {0x12, 0x34, 0x56, 0x78},
         [](tReader& r, tStatus& s) { return r.readU32(s) == 0x12345678; }},
        {"I32",
         [](tWriter& w, tStatus& s) { w.writeI32(-0x12345678, s); },
         {0xED, 0xCB, 0xA9, 0x88},
         [](tReader& r, tStatus& s) { return r.readI32(s) == -0x12345678; }},
        {"U64",
         [](tWriter& w, tStatus& s) { w.writeU64(0x0102030405060708ull, s); },
         {1, 2, 3, 4, 5, 6, 7, 8},
         [](tReader& r, tStatus& s) { return r.readU64(s) == 0x0102030405060708ull; }},
        {"I64",
         [](tWriter& w, tStatus& s) { w.writeI64(INT64_MIN, s); },
         {0x80, 0, 0, 0, 0, 0, 0, 0},
         [](tReader& r, tStatus& s) { return r.readI64(s) == INT64_MIN; }},
        {"string abc",
         [](tWriter& w, tStatus& s) {
             tString text;
             setText(text, std::string("abc"));
             w.writeString(text, s);
         },
         {0, 0, 0, 0, 0, 0, 0, 3, 0x61, 0x62, 0x63},
         [](tReader& r, tStatus& s) {
             tString text;
             r.readString(text, s);
             return textOf(text) == "abc";
         }},
        {"string with bytes above 0x7F",
         [](tWriter& w, tStatus& s) { w.writeString("\xFF\x80", 2, s); },
         {0, 0, 0, 0, 0, 0, 0, 2, 0xFF, 0x80},
         [](tReader& r, tStatus& s) {
             tString text;
             r.readString(text, s);
             return textOf(text) == "\xFF\x80";
         }},
        {"empty string",
         [](tWriter& w, tStatus& s) { w.writeString("", 0, s); },
         {0, 0, 0, 0, 0, 0, 0, 0},
         [](tReader& r, tStatus& s) {
             tString text;
             // The text starts out non-empty, so the case fails if readString leaves the old
             // content in place when the count is 0.
             setText(text, std::string("old"));
             r.readString(text, s);
             return text.length() == 0 && text.c_str()[0] == '\0';
         }},
        {"wide e-acute",
         [](tWriter& w, tStatus& s) {
             tWString text;
             // The count before a wide text is in units, not bytes: this one character gives a
             // count of 1 and then the two bytes 00 E9.
             setText(text, std::wstring(L"\u00E9"));
             w.writeWideString(text, s);
         },
         {0, 0, 0, 0, 0, 0, 0, 1, 0x00, 0xE9},
         [](tReader& r, tStatus& s) {
             tWString text;
             r.readWideString(text, s);
             return textOf(text) == L"\u00E9";
         }},
        // A character beyond 16 bits keeps its low 16 bits.
        {"wide cut to 16 bits",
         [](tWriter& w, tStatus& s) {
             // Where wchar_t has 16 bits the cast already drops the high part, and where it is
             // wider the writer does. Either way 0x1F600 goes out as F6 00.
             const wchar_t text[] = {static_cast<wchar_t>(0x1F600), L'A'};
             w.writeWideString(text, 2, s);
         },
         {0, 0, 0, 0, 0, 0, 0, 2, 0xF6, 0x00, 0x00, 0x41},
         [](tReader& r, tStatus& s) {
             tWString text;
             r.readWideString(text, s);
             // What comes back is 0xF600, not the 0x1F600 that was written. The braces pick the
             // list constructor, giving two characters rather than a repeat count and a character.
             return textOf(text) == std::wstring{static_cast<wchar_t>(0xF600), L'A'};
         }},
    };
    return cases;
}

using tStreamFormat = qxtest::tBenchTest;

// The reader is fed the bytes of the table rather than the sink's output, so a mistake made alike
// in writer and reader cannot cancel out.
TEST_F(tStreamFormat, EveryKindIsWrittenBigEndianAndReadBack) {
    for (const auto& c : formatCases()) {
        SCOPED_TRACE(c.name);
        const auto live = qxbench::liveAllocations();
        {
            tGrowableArrayWriter<unsigned char> sink;
            tWriter writer(sink);
            tStatus status;
            c.write(writer, status);
            EXPECT_EQ(status.code, 0);
            EXPECT_EQ(bytesOf(sink), c.bytes);

            tArrayReader<unsigned char> source(c.bytes.data(), c.bytes.size());
            tReader reader(source);
            tStatus readStatus;
            EXPECT_TRUE(c.readsBack(reader, readStatus));
            EXPECT_EQ(readStatus.code, 0);
            EXPECT_EQ(source.getPosition(), c.bytes.size());
        }
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
}

TEST_F(tStreamFormat, ValuesFollowEachOtherWithoutPadding) {
    tGrowableArrayWriter<unsigned char> sink;
    tWriter writer(sink);
    tStatus status;
    for (const auto& c : formatCases()) c.write(writer, status);
    tBytes expected;
    for (const auto& c : formatCases()) expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(bytesOf(sink), expected);

    tArrayReader<unsigned char> source(expected.data(), expected.size());
    tReader reader(source);
    for (const auto& c : formatCases()) EXPECT_TRUE(c.readsBack(reader, status)) << c.name;
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(source.getPosition(), expected.size());
}

TEST_F(tStreamFormat, ShortReadFillsTheHighBytesAndReportsTheEnd) {
    const tBytes bytes = {0x12, 0x34};
    tArrayReader<unsigned char> source(bytes.data(), bytes.size());
    tReader reader(source);
    tStatus status;
    // The bytes that exist fill the high end and the missing ones count as zero: 12 34 read as
    // four bytes gives 0x12340000.
    EXPECT_EQ(reader.readU32(status), 0x12340000u);
    EXPECT_EQ(status.code, kEnd);
    EXPECT_EQ(source.getPosition(), 2u);
}

TEST_F(tStreamFormat, NothingIsReadOnceTheStatusStopsReading) {
    const tBytes bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (const std::int64_t held : {kEnd, std::int64_t{-50003}}) {
        tArrayReader<unsigned char> source(bytes.data(), bytes.size());
        tReader reader(source);
        tStatus status;
        // Both codes are set before the first read, so nothing but the held status can keep the
        // position at 0.
        status.code = held;
        tString text;
        setText(text, std::string("old"));
        EXPECT_EQ(reader.readU64(status), 0u);
        EXPECT_EQ(reader.readI8(status), 0);
        reader.readString(text, status);
        EXPECT_EQ(text.length(), 0u);  // emptied, nothing read
        EXPECT_EQ(source.getPosition(), 0u);
        EXPECT_EQ(status.code, held);
    }
    // Another warning does not stop reading.
    tArrayReader<unsigned char> source(bytes.data(), bytes.size());
    tReader reader(source);
    tStatus warned;
    warned.code = 50202;
    EXPECT_EQ(reader.readU16(warned), 0x0102);
}

// A record of several kinds, and how to read it back into comparable text.
std::string readRecord(tReader& reader, tStatus& status) {
    std::ostringstream out;
    // int{} makes the stream print a number; a std::uint8_t would go out as a character. The two
    // reads in this expression run left to right, as C++17 requires for <<, and the order of the
    // record depends on that.
    out << int{reader.readU8(status)} << ',' << reader.readI16(status);
    tString text;
    reader.readString(text, status);
    out << ",[" << textOf(text) << "]," << reader.readU32(status);
    tWString wide;
    reader.readWideString(wide, status);
    out << ",[" << wide.length() << "]," << reader.readI64(status);
    return out.str();
}

TEST_F(tStreamFormat, TruncatedAtEveryByteNeverReadsPastTheEnd) {
    tGrowableArrayWriter<unsigned char> sink;
    tWriter writer(sink);
    tStatus status;
    // The record takes 40 bytes: U8 at 0, I16 at 1, the count of the text at 3 and its body at 11,
    // U32 at 16, the wide count at 20 and its body at 28, I64 at 32.
    writer.writeU8(7, status);
    writer.writeI16(-300, status);
    writer.writeString("hello", 5, status);
    writer.writeU32(0xCAFEF00D, status);
    writer.writeWideString(L"hi", 2, status);
    writer.writeI64(-5, status);
    const tBytes full = bytesOf(sink);
    {
        tArrayReader<unsigned char> source(full.data(), full.size());
        tReader reader(source);
        tStatus whole;
        EXPECT_EQ(readRecord(reader, whole), "7,-300,[hello],3405705229,[2],-5");
        EXPECT_EQ(whole.code, 0);
    }
    for (std::size_t n = 0; n < full.size(); ++n) {
        // An exact copy on the heap, so the sanitizer sees any read past its end.
        const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[n == 0 ? 1 : n]);
        std::copy(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n), copy.get());
        tArrayReader<unsigned char> source(copy.get(), n);
        tReader reader(source);
        tStatus cut;
        qxbench::clearAllocationFaults();
        const std::string got = readRecord(reader, cut);
        EXPECT_EQ(cut.code, kEnd) << n;
        // A cut stream is used up to its last byte, also when the cut leads to a text being
        // refused.
        EXPECT_EQ(source.getPosition(), n) << n;
        // A string is reserved only when all of it is there: at most one reservation per text.
        EXPECT_LE(qxbench::allocationAttempts(), 2u) << n;
        // At 11 the count 5 is complete but no body follows. At 18 the U32 has only CA FE, so it
        // reads as 0xCAFE0000, which is 3405643776. The cuts not listed here get the general
        // checks above only.
        const std::pair<std::size_t, const char*> known[] = {
            {0, "0,0,[],0,[0],0"},
            {11, "7,-300,[],0,[0],0"},  // cut inside the text: it is refused whole
            {16, "7,-300,[hello],0,[0],0"},
            {18, "7,-300,[hello],3405643776,[0],0"},  // the high half of the cut value
        };
        for (const auto& [at, expected] : known) {
            if (n == at) {
                EXPECT_EQ(got, expected);
            }
        }
    }
}

TEST_F(tStreamFormat, HostileTextLengthsAreRefusedBeforeAnyReservation) {
    struct tCase {
        std::uint64_t length;
        std::size_t bodyBytes;
        bool wide;
        bool accepted;
    };
    // The limit is the bytes left divided by the unit size. With 17 bytes, 17 / 2 is 8 wide units,
    // so 9 is refused and 8 is accepted with one byte left over.
    const tCase cases[] = {
        {UINT64_MAX, 16, false, false},
        {UINT64_MAX, 16, true, false},
        {1ull << 63, 16, true, false},  // twice this wraps to 0
        {1ull << 32, 16, false, false},
        {17, 16, false, false},
        {16, 16, false, true},
        {9, 17, true, false},
        {8, 17, true, true},
        {0, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.wide ? " wide" : ""));
        tBytes bytes = lengthBytes(c.length);
        for (std::size_t i = 0; i < c.bodyBytes; ++i) bytes.push_back(static_cast<std::uint8_t>('a' + i));
        tArrayReader<unsigned char> source(bytes.data(), bytes.size());
        tReader reader(source);
        tStatus status;
        // Starts the count of attempts anew, so a reservation made by an earlier accepted case
        // does not show up in a later refused one.
        qxbench::clearAllocationFaults();
        std::uint64_t size = 0;
        std::uint64_t capacity = 0;
        if (c.wide) {
            tWString text;
            reader.readWideString(text, status);
            size = text.length();
            capacity = text.capacity();
        } else {
            tString text;
            reader.readString(text, status);
            size = text.length();
            capacity = text.capacity();
        }
        if (c.accepted) {
            EXPECT_EQ(status.code, 0);
            EXPECT_EQ(size, c.length);
            EXPECT_EQ(capacity, c.length);
            EXPECT_EQ(source.getPosition(), 8 + c.length * (c.wide ? 2 : 1));
        } else {
            EXPECT_EQ(status.code, kEnd);
            EXPECT_EQ(size, 0u);
            EXPECT_EQ(qxbench::allocationAttempts(), 0u);
            // A refused text also moves the source to its end, so no later read can take the body
            // for other values.
            EXPECT_EQ(source.getPosition(), bytes.size());
        }
    }
}

TEST_F(tStreamFormat, TextThatCannotBeReservedReportsOutOfMemory) {
    const tBytes bytes = {0, 0, 0, 0, 0, 0, 0, 3, 'a', 'b', 'c', 0x42};
    tArrayReader<unsigned char> source(bytes.data(), bytes.size());
    tReader reader(source);
    tStatus status;
    tString text;
    qxbench::failNthAllocation(1);
    reader.readString(text, status);
    EXPECT_EQ(status.code, -52000);
    EXPECT_TRUE(text.allocationFailed());
    EXPECT_EQ(text.length(), 0u);
    // The count has been read and the body has not: unlike a refused count, a failed reservation
    // leaves the position just behind the count.
    EXPECT_EQ(source.getPosition(), 8u);
    EXPECT_EQ(reader.readU8(status), 0);  // the error stops reading
}

TEST_F(tStreamFormat, WriterAttemptsEveryByteOnceBegunAndReportsAFailedGrowth) {
    const auto live = qxbench::liveAllocations();
    {
        tGrowableArrayWriter<unsigned char> sink;
        tWriter writer(sink);
        tStatus status;
        qxbench::failNthAllocation(1);  // the first byte's growth
        writer.writeU32(0x11223344, status);
        EXPECT_EQ(status.code, -52000);
        EXPECT_TRUE(sink.getArray().allocationFailed());
        // Just one allocation fails. The first byte 0x11 is lost, and the growth tried again for
        // 0x22 succeeds, so the rest of the value is stored.
        EXPECT_EQ(bytesOf(sink), (tBytes{0x22, 0x33, 0x44}));
        // The status holds an error now: the next value is skipped entirely.
        writer.writeU8(0x55, status);
        writer.writeString("ab", 2, status);
        EXPECT_EQ(sink.getArray().size(), 3u);
    }
    {
        tGrowableArrayWriter<unsigned char> sink;
        tWriter writer(sink);
        tStatus status;
        writer.writeU32(0x11223344, status);
        qxbench::failNthAllocation(1);  // growing from 4 to 8
        tStatus second;
        // The array is full at four bytes, so 0x55 needs the growth that fails; 0x66 asks again
        // and gets it.
        writer.writeU16(0x5566, second);
        EXPECT_EQ(second.code, -52000);
        // The failed byte is missing, the next one is still attempted; the error tells the stream is bad.
        EXPECT_EQ(bytesOf(sink), (tBytes{0x11, 0x22, 0x33, 0x44, 0x66}));
    }
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
