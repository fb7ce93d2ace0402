// The two board layouts as the bytes the bus reads: 616 bytes each, little-endian, equal but for the
// KDX3 size.
#include "support/tBenchTest.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"

#include <cstring>
#include <vector>

namespace qxtest {
namespace {

using nQXKDX3100::kKDX3Layout;
using nQXKDX3100::kKDX3LayoutSolvander;

// Copies raw object bytes, padding included. Nothing checks the range, so offset + count must stay
// within the object.
std::vector<std::uint8_t> bytesOf(const void* data, std::size_t offset, std::size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(data) + offset;
    return {bytes, bytes + count};
}

// Shifts put the low byte first whatever the host's byte order: 0x20000 becomes 00 00 02 00.
std::vector<std::uint8_t> words(std::initializer_list<std::uint32_t> values) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return out;
}

using tLayoutDescriptor = tBenchTest;

TEST_F(tLayoutDescriptor, BothLayoutsHoldTheirRecordsAtTheirBytes) {
    // Fatal on mismatch, because the reads below run to byte 616. Both layouts share one type, so
    // one size check covers them.
    ASSERT_EQ(sizeof kKDX3Layout, 616u);
    EXPECT_EQ(bytesOf(&kKDX3Layout, 0, 8), words({0x20000, 0x20000}));
    EXPECT_EQ(bytesOf(&kKDX3LayoutSolvander, 0, 8), words({0x20000, 0x40000}));
    struct tRecord {
        std::uint32_t index, count, base, window, stride, flush;
    };
    // Index 8 is all zeros yet still fills its 32 bytes, which keeps index 9 at byte 296.
    const tRecord records[] = {
        {0, 1, 0x270, 0x90, 0, 0x04},
        {1, 1, 0x400, 0xAC, 0, 0x58},
        {2, 1, 0, 0x7D, 0, 0x60},
        {3, 1, 0, 0x88, 0, 0x70},
        {4, 4, 0x300, 0x40, 0x40, 0x0C},
        {5, 1, 0x530, 0x80, 0, 0x04},
        {6, 1, 0x4AC, 0x84, 0, 0x00},
        {7, 1, 0, 0x2838, 0, 0x2200},
        {8, 0, 0, 0, 0, 0},
        {9, 8, 0x4000, 0x1000, 0x2000, 0x800},
        {10, 1, 0, 0x107, 0, 0xDC},
    };
    for (const auto* layout : {&kKDX3Layout, &kKDX3LayoutSolvander}) {
        for (const tRecord& r : records) {
            SCOPED_TRACE(r.index);
            // Eight words per record after the 8-byte head; index 10 covers bytes 328 to 359. The
            // last three words must be zero.
            EXPECT_EQ(bytesOf(layout, 8 + 32 * r.index, 32),
                      words({r.count, r.base, r.window, r.stride, r.flush, 0, 0, 0}));
        }
        // A second run of 32-byte records starts where index 10 ends; its index 7 ends at 616.
        EXPECT_EQ(bytesOf(layout, 360, 32), words({1, 0x5000, 0x1000, 0, 0x4, 1, 0xC00, 0x90}));
        EXPECT_EQ(bytesOf(layout, 360 + 32 * 5, 32), words({1, 0x15000, 0x1000, 0, 0x0, 0, 0x4AC, 0x32}));
        EXPECT_EQ(bytesOf(layout, 360 + 32 * 7, 32), words({0, 0x16000, 0, 0, 0, 0, 0, 0}));
    }
    // Also covers second-run records 1 to 4 and 6, but only as equal between the layouts, not by
    // value.
    EXPECT_EQ(bytesOf(&kKDX3Layout, 8, 608), bytesOf(&kKDX3LayoutSolvander, 8, 608));
}

}  // namespace
}  // namespace qxtest
