/*
 * Writes and reads strings as a four-byte character count followed by the characters, one byte
 * each for narrow and four for wide strings. A text of 3 characters thus takes 7 bytes or 16.
 * Nothing is written or read once the status is negative.
 */
#include "../statusCodes.h"

#include <qx/vux/tByteStreamReader.h>
#include <qx/vux/tByteStreamWriter.h>

namespace nQXVUX100 {
namespace {

using qxstatus::kCountTooLarge;
using qxstatus::kOutOfMemory;

}  // namespace

void tByteStreamWriter::writeString(const tStandardString<char>& value, std::int32_t& status) {
    if (status < 0) return;
    // The count field has 32 bits, so a longer string is refused before anything is written.
    if (value.size() > UINT32_MAX) {
        status = kCountTooLarge;
        return;
    }
    put(value.size(), 4, status);
    const char* characters = value.c_str();
    for (std::size_t i = 0; i < value.size(); ++i) bytes_.push_back(static_cast<std::uint8_t>(characters[i]));
}

void tByteStreamWriter::writeWideString(const tStandardString<wchar_t>& value, std::int32_t& status) {
    if (status < 0) return;
    if (value.size() > UINT32_MAX) {
        status = kCountTooLarge;
        return;
    }
    put(value.size(), 4, status);
    const wchar_t* characters = value.c_str();
    // Four bytes per character, whatever the size of wchar_t on the platform.
    for (std::size_t i = 0; i < value.size(); ++i) put(static_cast<std::uint32_t>(characters[i]), 4, status);
}

tStandardString<char> tByteStreamReader::readString(std::int32_t& status) {
    tStandardString<char> text;
    if (status < 0) return text;
    // Remembered so that a count that promises more than the stream holds can be undone: the
    // position returns to before the count, as if nothing had been read.
    const std::size_t start = position_;
    const std::uint32_t count = static_cast<std::uint32_t>(take(4, status));
    if (status < 0) return text;
    if (getRemaining() < count) {
        position_ = start;
        status = kStreamEnd;
        return text;
    }
    if (!text.assign(reinterpret_cast<const char*>(data_ + position_), count)) {
        if (status >= 0) status = kOutOfMemory;
        return text;
    }
    position_ += count;
    return text;
}

tStandardString<wchar_t> tByteStreamReader::readWideString(std::int32_t& status) {
    tStandardString<wchar_t> text;
    if (status < 0) return text;
    const std::size_t start = position_;
    const std::uint32_t count = static_cast<std::uint32_t>(take(4, status));
    if (status < 0) return text;
    // Dividing what remains avoids an overflow: a count of 0x40000000 times 4 would wrap to 0 in
    // 32 bits and pass the check.
    if (getRemaining() / 4 < count) {
        position_ = start;
        status = kStreamEnd;
        return text;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const wchar_t character = static_cast<wchar_t>(take(4, status));
        if (!text.append(&character, 1)) {
            if (status >= 0) status = kOutOfMemory;
            // Drops the characters gathered so far, so the caller gets an empty string and not a
            // partial one.
            return tStandardString<wchar_t>();
        }
    }
    return text;
}

}  // namespace nQXVUX100
