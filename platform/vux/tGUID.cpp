/*
 * Holds a GUID as raw bytes, all zero by default; equality compares these bytes and ignores
 * header_.
 */
#include <qx/vux/tGUID.h>

#include <cstring>

namespace nQXVUX100 {

tGUID::tGUID() : header_(kSize), bytes_{} {}

tGUID::tGUID(const std::uint8_t (&bytes)[kSize]) : header_(kSize) { setBytes(bytes); }

void tGUID::setBytes(const std::uint8_t (&bytes)[kSize]) { std::memcpy(bytes_, bytes, kSize); }

bool tGUID::operator==(const tGUID& other) const { return std::memcmp(bytes_, other.bytes_, kSize) == 0; }

}  // namespace nQXVUX100
