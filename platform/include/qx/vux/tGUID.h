// Object broker: a 16-byte globally unique identifier behind a one-word header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXVUX100 {

class iDataReader;
class iDataWriter;

class tGUID {
public:
    static constexpr std::size_t kSize = 16;

    tGUID();  // all 16 bytes zero
    explicit tGUID(const std::uint8_t (&bytes)[kSize]);

    const std::uint8_t* getBytes() const { return bytes_; }
    void setBytes(const std::uint8_t (&bytes)[kSize]);

    // Two GUIDs are equal when their 16 bytes are.
    bool operator==(const tGUID& other) const;
    bool operator!=(const tGUID& other) const { return !(*this == other); }

    // Stream form: two U64, bytes 0 to 7 and bytes 8 to 15, each with its first byte most
    // significant. Nothing happens when the status holds an error; a read that fails leaves the
    // GUID as it was.
    void writeExternal(iDataWriter& writer, std::int32_t& status) const;
    void readExternal(iDataReader& reader, std::int32_t& status);

private:
    std::uint64_t header_;  // the value's byte count, 16; the bytes follow the header
    std::uint8_t bytes_[kSize];
};

}  // namespace nQXVUX100
