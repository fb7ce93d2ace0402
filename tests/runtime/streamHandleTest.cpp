/*
 * Tests reading and writing through the handles tDataReaderRef and tDataWriterRef, which send the
 * same calls to an array stream, to an iDataReader or iDataWriter interface, or, when
 * default-constructed, to a null back end. The fixture builds the shared flyweights before a test
 * and tears them down through the exit list after it. The tests look at how each back end treats
 * the status the caller holds, how texts pass between tString and tStandardString, and which code
 * a failed allocation leaves at each stage.
 */
#include "tRuntimeTest.h"

#include "support/tAllocationFaultWalk.h"
#include "support/tScriptedReader.h"

#include "qxquarl/serialization/tDataReaderRef.h"
#include "qxquarl/serialization/tDataReaderRefFlyweight.h"
#include "qxquarl/serialization/tDataWriterRef.h"
#include "qxquarl/serialization/tDataWriterRefFlyweight.h"
#include "qxquarl/serialization/tNullDataReaderRefFlyweight.h"
#include "qxquarl/serialization/tNullDataWriterRefFlyweight.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace nQXVEXOR100::nQXQuarl000;
using nQXHLOG100::tStatus2;
using nQXVEXOR100::nQXADUB000::tArrayReader;
using nQXVEXOR100::nQXADUB000::tGrowableArrayWriter;
using nQXVEXOR100::nQXADUB000::tString;
using nQXVEXOR100::nQXADUB000::tWString;
using nQXVUX100::tStandardString;
using qxtest::tScriptedReader;
using tBytes = std::vector<std::uint8_t>;

constexpr std::int32_t kEnd = 52012;

// These four calls together must leave all six shared objects in place, which allShared then
// checks. Each object also queues one teardown on the exit list.
void runStreamInitialisers() {
    initDataReaderRefFlyweights();
    initNullDataReaderRefFlyweight();
    initDataWriterRefFlyweights();
    initNullDataWriterRefFlyweight();
}

bool allShared() {
    return tDataReaderRefFlyweight<tArrayDataReader>::getShared() != nullptr &&
           tDataReaderRefFlyweight<nQXVUX100::iDataReader>::getShared() != nullptr &&
           tNullDataReaderRefFlyweight::getShared() != nullptr &&
           tDataWriterRefFlyweight<tArrayDataWriter>::getShared() != nullptr &&
           tDataWriterRefFlyweight<nQXVUX100::iDataWriter>::getShared() != nullptr &&
           tNullDataWriterRefFlyweight::getShared() != nullptr;
}
// Adds the six tests up as 0 or 1, since a load with one failure must leave exactly five and not
// merely fewer than six.
int sharedCount() {
    return (tDataReaderRefFlyweight<tArrayDataReader>::getShared() != nullptr) +
           (tDataReaderRefFlyweight<nQXVUX100::iDataReader>::getShared() != nullptr) +
           (tNullDataReaderRefFlyweight::getShared() != nullptr) +
           (tDataWriterRefFlyweight<tArrayDataWriter>::getShared() != nullptr) +
           (tDataWriterRefFlyweight<nQXVUX100::iDataWriter>::getShared() != nullptr) +
           (tNullDataWriterRefFlyweight::getShared() != nullptr);
}

// Serves the string types that have size(). tString and tWString have length() instead and get the
// plain overloads below, which win over a template when both match exactly. The cast keeps the low
// byte of a wide unit, so wide texts compared this way must fit in one byte per unit.
template <typename tText> std::string narrow(const tText& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) out += static_cast<char>(text.c_str()[i]);
    return out;
}
std::string narrow(const tString& text) { return std::string(text.c_str(), text.length()); }
std::string narrow(const tWString& text) {
    std::string out;
    for (std::size_t i = 0; i < text.length(); ++i) out += static_cast<char>(text.c_str()[i]);
    return out;
}

// The shared objects are built as the load step builds them and torn down by the exit list.
class tStreamHandle : public qxtest::tRuntimeTest {
protected:
    void SetUp() override {
        tRuntimeTest::SetUp();
        runStreamInitialisers();
        ASSERT_TRUE(allShared());
    }
    void TearDown() override {
        // Mirrors the order in SetUp: the shared objects were built after the base fixture was set
        // up, so they go before it is torn down.
        runExitList(moduleExitList());
        tRuntimeTest::TearDown();
    }

    static tBytes bytesOf(const tGrowableArrayWriter<unsigned char>& sink) {
        const auto& array = sink.getArray();
        return tBytes(array.data(), array.data() + array.size());
    }
};

TEST_F(tStreamHandle, SharedObjectsLiveFromTheirInitialisersToTheExitList) {
    EXPECT_EQ(exitListDepth(), 6u);
    runExitList(moduleExitList());
    EXPECT_EQ(sharedCount(), 0);
    // A teardown that cannot be queued destroys its object at once.
    qxtest::tAllocationFaultWalk walk;
    // Each step arms a failure one allocation further on. Steps 1 to 6 hit the six teardown nodes
    // in turn; the seventh meets no failure and ends the loop.
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        runStreamInitialisers();
        if (!walk.struck()) break;  // every teardown node has failed once; this load is whole
        // The object whose teardown could not be queued is gone, and the other five are
        // unaffected.
        EXPECT_EQ(sharedCount(), 5);
        EXPECT_EQ(exitListDepth(), 5u);
        // Empties the load before the next step, so each one starts from nothing.
        runExitList(moduleExitList());
    }
    EXPECT_EQ(walk.failures(), 6u);
    // The loop ends with a whole load still in place, which TearDown then takes down.
    EXPECT_EQ(sharedCount(), 6);
    EXPECT_EQ(exitListDepth(), 6u);
}

TEST_F(tStreamHandle, ArrayReaderReportsIntoEveryKindOfStatus) {
    const tBytes bytes = {0x12, 0x34, 0x56, 0x78, 0xAB, 0xCD};
    {
        tArrayReader<unsigned char> source(bytes.data(), bytes.size());
        tArrayDataReader reader(source);
        const tDataReaderRef handle(reader);
        tStatus2 status;
        EXPECT_EQ(handle.readU32(status), 0x12345678u);
        EXPECT_EQ(source.getPosition(), 4u);
        EXPECT_EQ(handle.readU32(status), 0xABCD0000u);
        EXPECT_EQ(status.getCode(), kEnd);
        EXPECT_EQ(source.getPosition(), bytes.size());
    }
    {
        tArrayReader<unsigned char> source(bytes.data(), bytes.size());
        tArrayDataReader reader(source);
        const tDataReaderRef handle(reader);
        int status = kEnd;  // the end was already reached: nothing is read
        EXPECT_EQ(handle.readU16(status), 0u);
        EXPECT_EQ(handle.readI64(status), 0);
        EXPECT_EQ(source.getPosition(), 0u);
        EXPECT_EQ(status, kEnd);
    }
    {
        // The size says 1 although more bytes lie behind it, so the first read takes the only byte
        // and the second finds none.
        tArrayReader<unsigned char> source(bytes.data(), 1);
        tArrayDataReader reader(source);
        const tDataReaderRef copy = tDataReaderRef(reader);  // copies share the target
        nQXVEXOR100::nQXADUBS100::tStatus status;
        EXPECT_EQ(copy.readI8(status), 0x12);
        EXPECT_EQ(copy.readI16(status), 0);
        EXPECT_EQ(status.code, kEnd);
        EXPECT_EQ(copy.readU8(tStatusRef()), 0u);  // no status to stop it: at the end, 0
    }
}

TEST_F(tStreamHandle, ArrayReaderTextsInBothStringKinds) {
    // Two texts in a row: the count 3 with its body takes bytes 0 to 10, and the wide count 1 with
    // one two-byte unit takes 11 to 20.
    const tBytes bytes = {0, 0, 0, 0, 0, 0, 0, 3, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 1, 0x00, 0xE9};
    tArrayReader<unsigned char> source(bytes.data(), bytes.size());
    tArrayDataReader reader(source);
    const tDataReaderRef handle(reader);
    tStatus2 status;
    tStandardString<char> text;
    handle.readString(text, status);
    EXPECT_EQ(narrow(text), "abc");
    tStandardString<wchar_t> wide;
    handle.readWideString(wide, status);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide.c_str()[0], L'\u00E9');
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(source.getPosition(), bytes.size());
}

TEST_F(tStreamHandle, ArrayReaderTextAllocationFailures) {
    const tBytes bytes = {0, 0, 0, 0, 0, 0, 0, 3, 'a', 'b', 'c'};
    struct tCase {
        const char* name;
        // Which allocation fails, counted from 1 at the call of readString.
        std::uint64_t failing;
        bool standard;
        std::int32_t code;
        const char* file;
        std::uint32_t line;
    };
    // The abstraction-layer text reports through the handle's code-only branch, without location.
    const tCase cases[] = {
        {"reserve", 1, false, -52000, "", 0},
        {"reserve under a standard string", 1, true, -52000, "", 0},
        {"standard copy", 2, true, -50352, "qxquarl/status/stlCheckStatus", 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tArrayReader<unsigned char> source(bytes.data(), bytes.size());
        tArrayDataReader reader(source);
        const tDataReaderRef handle(reader);
        tStatus2 status;
        qxbench::failNthAllocation(c.failing);
        if (c.standard) {
            tStandardString<char> text;
            handle.readString(text, status);
            EXPECT_EQ(text.size(), 0u);
        } else {
            tString text;
            handle.readString(text, status);
            EXPECT_EQ(text.length(), 0u);
        }
        qxbench::clearAllocationFaults();
        EXPECT_EQ(status.getCode(), c.code);
        ASSERT_NE(status.description, nullptr);
        EXPECT_STREQ(status.description->getFileName(), c.file);
        EXPECT_EQ(status.description->getLineNumber(), c.line);
    }
}

TEST_F(tStreamHandle, ArrayWriterGivesTheSameBytesForBothStringKinds) {
    tGrowableArrayWriter<unsigned char> sink;
    tArrayDataWriter writer(sink);
    const tDataWriterRef handle(writer);
    tStatus2 status;
    tString text;
    const char abc[] = "abc";
    // tString takes a pair of pointers, while tStandardString below takes a pointer and a length;
    // the terminator is left out in both.
    text.assign(abc, abc + 3);
    handle.writeString(text, status);
    tStandardString<char> standard;
    standard.assign("abc", 3);
    handle.writeString(standard, status);
    tWString wide;
    const wchar_t e[] = L"\u00E9";
    wide.assign(e, e + 1);
    handle.writeWideString(wide, status);
    tStandardString<wchar_t> standardWide;
    standardWide.assign(e, 1);
    handle.writeWideString(standardWide, status);
    handle.writeI8(-1, status);
    handle.writeU16(0xBEEF, status);
    EXPECT_EQ(status.getCode(), 0);
    const tBytes abcBytes = {0, 0, 0, 0, 0, 0, 0, 3, 0x61, 0x62, 0x63};
    const tBytes eBytes = {0, 0, 0, 0, 0, 0, 0, 1, 0x00, 0xE9};
    tBytes expected;
    for (const auto* part : {&abcBytes, &abcBytes, &eBytes, &eBytes})
        expected.insert(expected.end(), part->begin(), part->end());
    expected.insert(expected.end(), {0xFF, 0xBE, 0xEF});
    EXPECT_EQ(bytesOf(sink), expected);
}

TEST_F(tStreamHandle, ArrayWriterFailuresAndAnEarlierError) {
    {
        tGrowableArrayWriter<unsigned char> sink;
        tArrayDataWriter writer(sink);
        const tDataWriterRef handle(writer);
        tStatus2 status;
        tStandardString<wchar_t> wide;
        wide.assign(L"xy", 2);
        qxbench::failNthAllocation(1);  // the abstraction-layer copy of the wide text
        handle.writeWideString(wide, status);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(status.getCode(), -52000);
        // The copy is made before the count is written, so its failure leaves no partial text in
        // the sink.
        EXPECT_EQ(sink.getArray().size(), 0u);
        handle.writeU32(1, status);  // skipped: the status holds an error
        EXPECT_EQ(sink.getArray().size(), 0u);
    }
    {
        tGrowableArrayWriter<unsigned char> sink;
        tArrayDataWriter writer(sink);
        const tDataWriterRef handle(writer);
        int status = 0;
        qxbench::failNthAllocation(1);
        handle.writeU16(0x1234, status);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(status, -52000);
        // The growth for 0x12 fails; the one for 0x34 is tried afresh and succeeds.
        EXPECT_EQ(bytesOf(sink), tBytes{0x34});
    }
}

TEST_F(tStreamHandle, NullBackEndsReadZerosWriteNothingAndLeaveTheStatus) {
    const tDataReaderRef reader;
    const tDataWriterRef writer;
    // No error, a warning and an error: the null back end must neither act on the held code nor
    // change it.
    for (const std::int32_t held : {0, 50202, -50003}) {
        tStatus2 status;
        status.setCode(held, "c", "f", 1);
        EXPECT_EQ(reader.readU64(status), 0u);
        EXPECT_EQ(reader.readI8(status), 0);
        tString text;
        const char old[] = "old";
        text.assign(old, old + 3);
        reader.readString(text, status);
        // The old text stays, unlike with tDataReader, which empties the text even when the status
        // stops the read.
        EXPECT_EQ(narrow(text), "old");
        writer.writeU32(7, status);
        writer.writeString(text, status);
        EXPECT_EQ(status.getCode(), held);
    }
}

TEST_F(tStreamHandle, BrokerReaderForwardsEveryKindOnAnInt32Status) {
    tScriptedReader broker;
    const tDataReaderRef handle(broker);
    tStatus2 status;
    // The warning does not hold back the calls, and the script notes the code it was given, so the
    // list below also shows that the held code reaches the interface.
    status.setCode(50202, "c", "f", 1);
    // The scripted value is cut to the width of each read: 0x10 at 8 bits, 0x3210 at 16 and
    // 0x76543210 at 32.
    broker.value = 0xFEDCBA9876543210ull;
    EXPECT_EQ(handle.readI8(status), static_cast<std::int8_t>(0x10));
    EXPECT_EQ(handle.readU8(status), 0x10u);
    EXPECT_EQ(handle.readI16(status), static_cast<std::int16_t>(0x3210));
    EXPECT_EQ(handle.readU16(status), 0x3210u);
    EXPECT_EQ(handle.readI32(status), 0x76543210);
    EXPECT_EQ(handle.readU32(status), 0x76543210u);
    EXPECT_EQ(handle.readI64(status), static_cast<std::int64_t>(0xFEDCBA9876543210ull));
    EXPECT_EQ(handle.readU64(status), 0xFEDCBA9876543210ull);
    broker.narrowText = "abc";
    broker.wideText = L"xyz";
    tString text;
    handle.readString(text, status);
    tWString wide;
    handle.readWideString(wide, status);
    tStandardString<char> standard;
    handle.readString(standard, status);
    EXPECT_EQ(narrow(text), "abc");
    EXPECT_EQ(narrow(wide), "xyz");
    EXPECT_EQ(narrow(standard), "abc");
    // Each entry is the method called and the status it was given. The last one stands for the
    // read into a tStandardString, which goes to the same interface method as the first text.
    const std::vector<std::string> expected = {"I8:50202",     "U8:50202",   "I16:50202",   "U16:50202",
                                               "I32:50202",    "U32:50202",  "I64:50202",   "U64:50202",
                                               "string:50202", "wide:50202", "string:50202"};
    EXPECT_EQ(broker.calls, expected);
    // The interface's error comes back as a bare code.
    broker.failWith = -50150;
    handle.readU16(status);
    EXPECT_EQ(status.getCode(), -50150);
    ASSERT_NE(status.description, nullptr);
    // The interface has only a number to give, so the description has no file name.
    EXPECT_STREQ(status.description->getFileName(), "");
}

TEST_F(tStreamHandle, BrokerReaderTextThatCannotBeCopiedReportsOutOfMemory) {
    tScriptedReader broker;
    broker.narrowText = "abc";
    const tDataReaderRef handle(broker);
    tStatus2 status;
    tString text;
    qxbench::failNthAllocation(2);  // the interface's string, then the abstraction-layer copy
    handle.readString(text, status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(status.getCode(), -50352);
    EXPECT_EQ(text.length(), 0u);
}

// A broker writer that records what it is given.
class tRecordingWriter : public nQXVUX100::iDataWriter {
public:
    // narrow makes both text kinds comparable as std::string; for the integers, std::to_string
    // takes an int or wider and so prints the 8-bit values as numbers.
    void writeString(const tStandardString<char>& v, std::int32_t& s) override { add("string " + narrow(v), s); }
    void writeWideString(const tStandardString<wchar_t>& v, std::int32_t& s) override { add("wide " + narrow(v), s); }
    void writeI8(std::int8_t v, std::int32_t& s) override { add("I8 " + std::to_string(v), s); }
    void writeU8(std::uint8_t v, std::int32_t& s) override { add("U8 " + std::to_string(v), s); }
    void writeI16(std::int16_t v, std::int32_t& s) override { add("I16 " + std::to_string(v), s); }
    void writeU16(std::uint16_t v, std::int32_t& s) override { add("U16 " + std::to_string(v), s); }
    void writeI32(std::int32_t v, std::int32_t& s) override { add("I32 " + std::to_string(v), s); }
    void writeU32(std::uint32_t v, std::int32_t& s) override { add("U32 " + std::to_string(v), s); }
    void writeI64(std::int64_t v, std::int32_t& s) override { add("I64 " + std::to_string(v), s); }
    void writeU64(std::uint64_t v, std::int32_t& s) override { add("U64 " + std::to_string(v), s); }

    std::vector<std::string> calls;
    // Code that each later call writes to the status; 0 leaves the status as it came in.
    std::int32_t failWith = 0;

private:
    void add(const std::string& call, std::int32_t& status) {
        // Recorded before the status is set, so a call that is made to fail still shows up in the
        // list.
        calls.push_back(call);
        if (failWith != 0) status = failWith;
    }
};

TEST_F(tStreamHandle, BrokerWriterForwardsEveryKindAndConvertsTexts) {
    tRecordingWriter broker;
    const tDataWriterRef handle(broker);
    int status = 0;
    handle.writeI8(-1, status);
    handle.writeU8(2, status);
    handle.writeI16(-3, status);
    handle.writeU16(4, status);
    handle.writeI32(-5, status);
    handle.writeU32(6, status);
    handle.writeI64(-7, status);
    handle.writeU64(8, status);
    tString text;
    const char abc[] = "abc";
    text.assign(abc, abc + 3);
    // The interface takes tStandardString, so tString and tWString are converted on the way;
    // standard below already has the right type.
    handle.writeString(text, status);
    tWString wide;
    const wchar_t xy[] = L"xy";
    wide.assign(xy, xy + 2);
    handle.writeWideString(wide, status);
    tStandardString<char> standard;
    standard.assign("def", 3);
    handle.writeString(standard, status);
    EXPECT_EQ(status, 0);
    const std::vector<std::string> expected = {"I8 -1",  "U8 2",  "I16 -3",     "U16 4",   "I32 -5",    "U32 6",
                                               "I64 -7", "U64 8", "string abc", "wide xy", "string def"};
    EXPECT_EQ(broker.calls, expected);

    // The conversion cannot be had: -50352, and the interface is not called.
    broker.calls.clear();
    qxbench::failNthAllocation(1);
    handle.writeString(text, status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(status, -50352);
    EXPECT_TRUE(broker.calls.empty());
}

TEST_F(tStreamHandle, WrittenStreamReadsBackThroughTheHandles) {
    tGrowableArrayWriter<unsigned char> sink;
    tArrayDataWriter writer(sink);
    const tDataWriterRef out(writer);
    tStatus2 status;
    out.writeI32(INT32_MIN, status);
    tStandardString<char> text;
    text.assign("settings", 8);
    out.writeString(text, status);
    out.writeU64(UINT64_MAX, status);

    const auto& array = sink.getArray();
    // The source gets a pointer into the sink's own array, so writing to the sink again at this
    // point could move the bytes away.
    tArrayReader<unsigned char> source(array.data(), array.size());
    tArrayDataReader reader(source);
    const tDataReaderRef in(reader);
    // The status of the writing goes on into the reading, so a failed write would show up here as
    // well.
    EXPECT_EQ(in.readI32(status), INT32_MIN);
    tStandardString<char> back;
    in.readString(back, status);
    EXPECT_EQ(narrow(back), "settings");
    EXPECT_EQ(in.readU64(status), UINT64_MAX);
    EXPECT_EQ(status.getCode(), 0);
    // One read past the last value: it gives 0 and turns the status, 0 until now, into the end
    // code.
    EXPECT_EQ(in.readU8(status), 0u);
    EXPECT_EQ(status.getCode(), kEnd);
}

}  // namespace
