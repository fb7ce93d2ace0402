// The parameter block the supervisor commands read and write: values one after another, each
// little-endian in its width; an access past the end or under an error changes nothing.
#include <qx/ven/iControlParameterBlock.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using nQXVEN100::kParameterBlockEnd;
using nQXVEN100::tControlParameterBlock;
using tBytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kUntouched = 0xEE;

// Every width and signedness in turn, the signed ones negative so that sign bits show.
const tBytes kSequenceBytes = {
    0xFE, 0xFF,                                      // I16 -2
    0x34, 0x12,                                      // U16 0x1234
    0xF8, 0xFF, 0xFF, 0xFF,                          // I32 -8
    0x78, 0x56, 0x34, 0x12,                          // U32 0x12345678
    0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // I64 -16
    0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // U64 0x0102030405060708
};

TEST(tControlParameterBlock, ValuesFollowEachOtherLittleEndianInTheirWidth) {
    tBytes bytes(kSequenceBytes.size() + 1, kUntouched);
    tControlParameterBlock out(bytes.data(), bytes.size());
    std::int32_t status = 0;
    out.writeI16(-2, status);
    out.writeU16(0x1234, status);
    out.writeI32(-8, status);
    out.writeU32(0x12345678u, status);
    out.writeI64(-16, status);
    out.writeU64(0x0102030405060708ull, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.getPosition(), kSequenceBytes.size());
    EXPECT_EQ(tBytes(bytes.begin(), bytes.end() - 1), kSequenceBytes);
    EXPECT_EQ(bytes.back(), kUntouched);

    tControlParameterBlock in(bytes.data(), bytes.size());
    EXPECT_EQ(in.readI16(status), -2);
    EXPECT_EQ(in.readU16(status), 0x1234u);
    EXPECT_EQ(in.readI32(status), -8);
    EXPECT_EQ(in.readU32(status), 0x12345678u);
    EXPECT_EQ(in.readI64(status), -16);
    EXPECT_EQ(in.readU64(status), 0x0102030405060708ull);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(in.getPosition(), kSequenceBytes.size());
}

// A block with room for exactly one value of the width after a first 2-byte value: the value fits,
// one more does not and changes neither the bytes nor the position.
TEST(tControlParameterBlock, AnAccessPastTheEndReportsTheEndAndChangesNothing) {
    struct tCase {
        std::size_t width;
        std::function<std::uint64_t(tControlParameterBlock&, std::int32_t&)> read;
        std::function<void(tControlParameterBlock&, std::int32_t&)> write;
    };
    const tCase cases[] = {
        {2, [](tControlParameterBlock& b, std::int32_t& s) { return b.readU16(s); },
         [](tControlParameterBlock& b, std::int32_t& s) { b.writeI16(-1, s); }},
        {4, [](tControlParameterBlock& b, std::int32_t& s) { return b.readU32(s); },
         [](tControlParameterBlock& b, std::int32_t& s) { b.writeI32(-1, s); }},
        {8, [](tControlParameterBlock& b, std::int32_t& s) { return b.readU64(s); },
         [](tControlParameterBlock& b, std::int32_t& s) { b.writeI64(-1, s); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.width);
        // One byte short of a second value, so an access that overran would touch the last byte.
        const std::size_t size = 2 + 2 * c.width - 1;
        tBytes bytes(size, kUntouched);
        tControlParameterBlock block(bytes.data(), size);
        std::int32_t status = 0;
        block.writeU16(0, status);
        c.write(block, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(block.getPosition(), 2 + c.width);

        c.write(block, status);
        EXPECT_EQ(status, kParameterBlockEnd);
        EXPECT_EQ(block.getPosition(), 2 + c.width);
        EXPECT_EQ(tBytes(bytes.begin() + 2 + c.width, bytes.end()), tBytes(c.width - 1, kUntouched));

        std::int32_t readStatus = 0;
        EXPECT_EQ(c.read(block, readStatus), 0u);
        EXPECT_EQ(readStatus, kParameterBlockEnd);
        EXPECT_EQ(block.getPosition(), 2 + c.width);

        tControlParameterBlock none(nullptr, size);
        std::int32_t noneStatus = 0;
        EXPECT_EQ(c.read(none, noneStatus), 0u);
        EXPECT_EQ(noneStatus, kParameterBlockEnd);
        EXPECT_EQ(none.getPosition(), 0u);
    }
}

TEST(tControlParameterBlock, AnErrorStatusReadsZeroWritesNothingAndStaysAsItWas) {
    tBytes bytes(8, kUntouched);
    tControlParameterBlock block(bytes.data(), bytes.size());
    std::int32_t status = -50003;
    block.writeU64(0, status);
    EXPECT_EQ(block.readU32(status), 0u);
    EXPECT_EQ(status, -50003);
    EXPECT_EQ(block.getPosition(), 0u);
    EXPECT_EQ(bytes, tBytes(8, kUntouched));
}

}  // namespace
