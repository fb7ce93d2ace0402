/*
 * Streams a GUID as two 64-bit values, bytes 0 to 7 first and then bytes 8 to 15.
 */
#include <qx/vux/dataReaderWriter.h>
#include <qx/vux/tGUID.h>

namespace nQXVUX100 {
namespace {

// The first byte becomes the most significant, whatever the host's byte order: six zero bytes,
// then 1 and 2, give 0x0102.
std::uint64_t packHalf(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
    return value;
}

void unpackHalf(std::uint64_t value, std::uint8_t* bytes) {
    for (int i = 7; i >= 0; --i, value >>= 8) bytes[i] = static_cast<std::uint8_t>(value);
}

}  // namespace

void tGUID::writeExternal(iDataWriter& writer, std::int32_t& status) const {
    if (status < 0) return;
    writer.writeU64(packHalf(bytes_), status);
    writer.writeU64(packHalf(bytes_ + 8), status);
}

void tGUID::readExternal(iDataReader& reader, std::int32_t& status) {
    if (status < 0) return;
    const std::uint64_t first = reader.readU64(status);
    const std::uint64_t second = reader.readU64(status);
    // Checked after both reads and before the first store, so a failed read leaves the GUID
    // unchanged.
    if (status < 0) return;
    unpackHalf(first, bytes_);
    unpackHalf(second, bytes_ + 8);
}

}  // namespace nQXVUX100
