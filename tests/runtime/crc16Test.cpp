// The calibration CRC: known vectors, and agreement with a bitwise CRC over the data with a zero
// byte after every byte.
#include "support/tBenchTest.h"

#include "source/qxkavp/tCRC.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tCRC16 = qxtest::tBenchTest;

// CRC-16 with polynomial 0x8005, start value 0xFFFF, highest bit first and no final inversion. The
// zero fed after each byte means that n bytes shift the register 16 * n times.
std::uint16_t bitwiseReference(const std::vector<std::uint8_t>& data) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : data) {
        for (std::uint8_t fed : {byte, std::uint8_t{0}}) {
            // The byte enters at the top of the register, since the loop below tests bit 15 and
            // shifts left.
            crc ^= static_cast<std::uint16_t>(fed << 8);
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x8005 : crc << 1);
        }
    }
    return crc;
}

TEST_F(tCRC16, Vectors) {
    struct tCase {
        const char* what;
        std::vector<std::uint8_t> data;
        std::uint16_t crc;
    };
    const tCase cases[] = {
        {"no bytes", {}, 0xFFFF},
        {"abc", {'a', 'b', 'c'}, 0x9AAA},
        {"default custom-user record",
         {0x41, 0x55, 0x02, 0x00, 0x01, 0x00, 0x56, 0x53, 0x04, 0x00, 0x00, 0xC0, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00},
         0x34D4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nQXVEXOP100::crc16(c.data.data(), c.data.size()), c.crc) << c.what;
        EXPECT_EQ(bitwiseReference(c.data), c.crc) << c.what;
    }
}

TEST_F(tCRC16, TableAgreesWithTheBitwiseForm) {
    std::vector<std::uint8_t> data;
    std::uint32_t seed = 12345;
    for (int length = 0; length < 300; ++length) {
        // The comparison comes before the push, so lengths 0 to 299 are covered, the empty input
        // included.
        EXPECT_EQ(nQXVEXOP100::crc16(data.data(), data.size()), bitwiseReference(data)) << length;
        // The fixed seed makes every run use the same bytes. Unsigned overflow wraps here by
        // design, and bits 16 to 23 are taken because the low bits of such a generator repeat
        // quickly.
        seed = seed * 1103515245 + 12345;
        data.push_back(static_cast<std::uint8_t>(seed >> 16));
    }
}

TEST_F(tCRC16, ErasedFlashCopyNeverValidates) {
    // An erased copy (all 0xFF) whose stored CRC reads 0xFFFF must not pass as valid.
    std::vector<std::uint8_t> erased;
    // Starts at 1 because the CRC of no bytes is 0xFFFF itself.
    for (int length = 1; length <= 2000; ++length) {
        erased.push_back(0xFF);
        EXPECT_NE(nQXVEXOP100::crc16(erased.data(), erased.size()), 0xFFFF) << length;
    }
}

}  // namespace
