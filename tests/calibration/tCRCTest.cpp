// The calibration CRC: its vectors, from the module's routine and from the image writer's own, and
// the two agreeing over varied data.
#include "source/qxkavp/tCRC.h"

#include <qx/hw/calibrationImage.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace qxtest {
namespace {

std::vector<std::uint8_t> bytesOf(const char* text) { return {text, text + std::char_traits<char>::length(text)}; }

// The 18 data and counter bytes of the default custom-user-information record.
const std::vector<std::uint8_t> kDefaultRecordBody = {0x41, 0x55, 0x02, 0x00, 0x01, 0x00, 0x56, 0x53, 0x04,
                                                      0x00, 0x00, 0xC0, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00};

TEST(tCRC, VectorsFromBothImplementations) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        std::uint16_t crc;
    } cases[] = {
        {"no bytes", {}, 0xFFFF},
        {"abc", bytesOf("abc"), 0x9AAA},
        {"default record", kDefaultRecordBody, 0x34D4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nQXVEXOP100::crc16(c.data.data(), c.data.size()), c.crc);
        EXPECT_EQ(qxhw::calibrationCrc(c.data), c.crc);
    }
}

TEST(tCRC, ModuleAndImageWriterAgreeOverRandomData) {
    std::mt19937 random(22);
    for (std::size_t length = 0; length < 300; length += 7) {
        std::vector<std::uint8_t> data(length);
        for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
        EXPECT_EQ(nQXVEXOP100::crc16(data.data(), data.size()), qxhw::calibrationCrc(data)) << length;
    }
}

// An erased record (every byte 0xFF, CRC 0xFFFF) never passes its check, whatever its length.
TEST(tCRC, AnErasedRecordNeverValidates) {
    const std::vector<std::uint8_t> erased(4096 + 4, 0xFF);
    for (std::size_t length = 0; length <= 4096; ++length) {
        ASSERT_NE(nQXVEXOP100::crc16(erased.data(), length + 4), 0xFFFF) << length;
    }
}

TEST(tCRC, TheImageWritersDefaultRecordIsTheFormatsBytes) {
    const std::vector<std::uint8_t> expected = {0x0E, 0x00, 0x41, 0x55, 0x02, 0x00, 0x01, 0x00, 0x56, 0x53, 0x04,
                                                0x00, 0x00, 0xC0, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0xD4, 0x34};
    EXPECT_EQ(qxhw::defaultCustomUserRecord(), expected);
}

}  // namespace
}  // namespace qxtest
