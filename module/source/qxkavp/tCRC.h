// The calibration CRC that protects every checksummed structure of the boards' EEPROM and flash.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

// CRC-16 of polynomial 0x8005, most significant bit first, from 0xFFFF, with a zero byte fed after
// every data byte and no final exclusive or. No bytes give 0xFFFF; "abc" gives 0x9AAA.
std::uint16_t crc16(const std::uint8_t* data, std::size_t length);

// The same CRC fed one byte at a time: start from kCRC16Initial and pass each data byte in order.
inline constexpr std::uint16_t kCRC16Initial = 0xFFFF;
std::uint16_t crc16Update(std::uint16_t crc, std::uint8_t byte);

}  // namespace nQXVEXOP100
