/*
 * Reads and edits a list of tagged entries held in one flat buffer. The tag accessors go through
 * valueOf, which uses findEntry to walk the list and checks the entry's length, and then use the
 * offset accessors on the value. Those all end in readValue or writeValue, where inside checks the
 * range and the byte order is applied. Errors travel in the status: once it is fatal, the later
 * steps leave the buffer untouched. Entries are edited in place, so no accessor changes a tag's
 * length or moves its neighbours.
 */
#include "source/qxkavr/kdx3/cal/tCustomUserInformationSection.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

using nQXHLOG100::tStatus2;

namespace {
constexpr nQXQuarl000::tReportSource kSource("source/qxkavr/kdx3/cal/tCustomUserInformationSection");
constexpr std::int32_t kMismatch = nQXQuarl000::nStatusCode::kInvalidArgument;
constexpr std::uint32_t kNoLine = 0;
// The failures below share the code kMismatch, so the line is what tells a wrong entry length, a
// failed search and an offset out of range apart.
constexpr std::uint32_t kGetU8Line = 88;
constexpr std::uint32_t kGetU16Line = 111;
constexpr std::uint32_t kGetU32Line = 134;
constexpr std::uint32_t kGetBytesLine = 158;
constexpr std::uint32_t kSetU8Line = 185;
constexpr std::uint32_t kSetU16Line = 208;
constexpr std::uint32_t kSetU32Line = 231;
constexpr std::uint32_t kSetBytesLine = 254;
constexpr std::uint32_t kFindLine = 288;
constexpr std::uint32_t kReadU8Line = 302;
constexpr std::uint32_t kReadU16Line = 319;
constexpr std::uint32_t kReadU32Line = 343;
constexpr std::uint32_t kWriteU8Line = 367;
constexpr std::uint32_t kWriteU16Line = 384;
constexpr std::uint32_t kWriteU32Line = 410;
// An entry: u16 tag, u16 length, then the value.
constexpr std::uint32_t kEntryHeader = 4;
}  // namespace

tCustomUserInformationSection::tCustomUserInformationSection(std::uint32_t size, std::uint32_t littleEndian,
                                                             tStatus2& status)
    : littleEndian_(littleEndian) {
    buffer_._insert(0, size);
    if (buffer_.allocationFailed()) kSource.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, kNoLine);
}

std::uint8_t* tCustomUserInformationSection::data() { return buffer_.size() == 0 ? nullptr : buffer_.data(); }

bool tCustomUserInformationSection::inside(std::uint32_t offset, std::uint32_t width, std::uint32_t line,
                                           tStatus2& status) const {
    if (status.isFatal()) return false;
    // The sum is made in 64 bits because an offset near the top would wrap in 32: 0xFFFFFFFF + 2
    // would become 1 and pass as inside.
    if (std::uint64_t{offset} + width <= buffer_.size()) return true;
    kSource.report(status, kMismatch, line);
    return false;
}

// Builds the value from its most significant byte down. With the little-endian flag set the bytes
// 34 12 are taken from the end, 0x12 and then 0x34, giving 0x1234; without it they give 0x3412.
// For a width of 4 the failure value 0xFFFFFFFF can also be real data, so callers must look at the
// status.
std::uint32_t tCustomUserInformationSection::readValue(std::uint32_t offset, std::uint32_t width, std::uint32_t line,
                                                       tStatus2& status) const {
    if (!inside(offset, width, line, status)) return 0xFFFFFFFF;
    const std::uint8_t* bytes = buffer_.data() + offset;
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < width; ++i) {
        const std::uint32_t byte = bytes[littleEndian_ != 0 ? width - 1 - i : i];
        value = (value << 8) | byte;
    }
    return value;
}

// The mirror of readValue: takes the value from its least significant byte up and places each byte
// by the flag, so 0x1234 is stored as 34 12 when it is set and as 12 34 otherwise. A range that
// does not fit writes nothing, not even the part that would.
void tCustomUserInformationSection::writeValue(std::uint32_t offset, std::uint32_t width, std::uint32_t value,
                                               std::uint32_t line, tStatus2& status) {
    if (!inside(offset, width, line, status)) return;
    std::uint8_t* bytes = buffer_.data() + offset;
    for (std::uint32_t i = 0; i < width; ++i) {
        const auto byte = static_cast<std::uint8_t>(value >> (8 * i));
        bytes[littleEndian_ != 0 ? i : width - 1 - i] = byte;
    }
}

std::uint32_t tCustomUserInformationSection::readU8(std::uint32_t offset, tStatus2& status) const {
    return readValue(offset, 1, kReadU8Line, status);
}
std::uint32_t tCustomUserInformationSection::readU16(std::uint32_t offset, tStatus2& status) const {
    return readValue(offset, 2, kReadU16Line, status);
}
std::uint32_t tCustomUserInformationSection::readU32(std::uint32_t offset, tStatus2& status) const {
    return readValue(offset, 4, kReadU32Line, status);
}
void tCustomUserInformationSection::writeU8(std::uint32_t offset, std::uint8_t value, tStatus2& status) {
    writeValue(offset, 1, value, kWriteU8Line, status);
}
void tCustomUserInformationSection::writeU16(std::uint32_t offset, std::uint16_t value, tStatus2& status) {
    writeValue(offset, 2, value, kWriteU16Line, status);
}
void tCustomUserInformationSection::writeU32(std::uint32_t offset, std::uint32_t value, tStatus2& status) {
    writeValue(offset, 4, value, kWriteU32Line, status);
}

// Walks from offset 0, stepping over each entry by its own length, so one wrong length misplaces
// the rest of the walk. With duplicate tags the first one wins. For example, an entry of length 2
// at offset 0 puts the next at 2 + 4 = 6. An empty buffer fails at once.
std::uint32_t tCustomUserInformationSection::findEntry(std::uint16_t tag, tStatus2& status) const {
    if (status.isFatal()) return kNotFound;
    std::uint64_t offset = 0;
    while (true) {
        if (offset >= buffer_.size()) {
            kSource.report(status, kMismatch, kFindLine);
            return kNotFound;
        }
        const auto at = static_cast<std::uint32_t>(offset);
        // A header cut off by the end of the buffer fails in these reads, so it is reported at the
        // line of readU16 and not at kFindLine.
        const std::uint32_t found = readU16(at, status);
        if (status.isFatal()) return kNotFound;
        if (found == tag) return at;
        const std::uint32_t length = readU16(at + 2, status);
        if (status.isFatal()) return kNotFound;
        // The header size makes each step at least 4, so the walk ends even with entries of length
        // 0.
        offset += std::uint64_t{length} + kEntryHeader;
    }
}

std::uint16_t tCustomUserInformationSection::getEntryLength(std::uint16_t tag, tStatus2& status) const {
    const std::uint32_t offset = findEntry(tag, status);
    if (status.isFatal()) return 0;
    return static_cast<std::uint16_t>(readU16(offset + 2, status));
}

bool tCustomUserInformationSection::hasEntry(std::uint16_t tag) const {
    // The search fails on a status of its own, so a missing tag leaves no error with the caller. A
    // damaged list also counts as not having the tag.
    tStatus2 search;
    findEntry(tag, search);
    return search.isNotFatal();
}

// Compares the length stored in the entry with the width, but does not check that the value itself
// lies inside the buffer; the read or write that follows does that.
std::uint32_t tCustomUserInformationSection::valueOf(std::uint16_t tag, std::uint32_t width, std::uint32_t line,
                                                     tStatus2& status) const {
    const std::uint32_t offset = findEntry(tag, status);
    if (status.isFatal()) return kNotFound;
    const std::uint32_t length = readU16(offset + 2, status);
    if (status.isFatal()) return kNotFound;
    if (length != width) {
        kSource.report(status, kMismatch, line);
        return kNotFound;
    }
    return offset + kEntryHeader;
}

// The typed getters return all ones of their width on failure, whether the lookup or the read
// failed: the cast cuts 0xFFFFFFFF down to 0xFF here. Since that can also be a stored value, the
// status decides.
std::uint8_t tCustomUserInformationSection::getU8(std::uint16_t tag, tStatus2& status) const {
    const std::uint32_t at = valueOf(tag, 1, kGetU8Line, status);
    return status.isFatal() ? 0xFF : static_cast<std::uint8_t>(readU8(at, status));
}
std::uint16_t tCustomUserInformationSection::getU16(std::uint16_t tag, tStatus2& status) const {
    const std::uint32_t at = valueOf(tag, 2, kGetU16Line, status);
    return status.isFatal() ? 0xFFFF : static_cast<std::uint16_t>(readU16(at, status));
}
std::uint32_t tCustomUserInformationSection::getU32(std::uint16_t tag, tStatus2& status) const {
    const std::uint32_t at = valueOf(tag, 4, kGetU32Line, status);
    return status.isFatal() ? 0xFFFFFFFF : readU32(at, status);
}
void tCustomUserInformationSection::setU8(std::uint16_t tag, std::uint8_t value, tStatus2& status) {
    const std::uint32_t at = valueOf(tag, 1, kSetU8Line, status);
    // Needs no check of its own: after a failed lookup the status is fatal and the write returns
    // before it uses the offset.
    writeU8(at, value, status);
}
void tCustomUserInformationSection::setU16(std::uint16_t tag, std::uint16_t value, tStatus2& status) {
    const std::uint32_t at = valueOf(tag, 2, kSetU16Line, status);
    writeU16(at, value, status);
}
void tCustomUserInformationSection::setU32(std::uint16_t tag, std::uint32_t value, tStatus2& status) {
    const std::uint32_t at = valueOf(tag, 4, kSetU32Line, status);
    writeU32(at, value, status);
}

void tCustomUserInformationSection::getBytes(std::uint16_t tag, std::uint8_t* destination, std::uint32_t size,
                                             tStatus2& status) const {
    const std::uint32_t at = valueOf(tag, size, kGetBytesLine, status);
    // A null pointer is accepted for size 0, where nothing is copied; the entry must still exist
    // and have length 0.
    if (status.isNotFatal() && size != 0 && destination == nullptr) kSource.report(status, kMismatch, kGetBytesLine);
    // Each byte is checked by itself, so when the value runs past the buffer's end the bytes
    // before it have already been copied.
    for (std::uint32_t i = 0; i < size && status.isNotFatal(); ++i) {
        const std::uint32_t byte = readU8(at + i, status);
        if (status.isNotFatal()) destination[i] = static_cast<std::uint8_t>(byte);
    }
}

void tCustomUserInformationSection::setBytes(std::uint16_t tag, const std::uint8_t* source, std::uint32_t size,
                                             tStatus2& status) {
    const std::uint32_t at = valueOf(tag, size, kSetBytesLine, status);
    if (status.isNotFatal() && size != 0 && source == nullptr) kSource.report(status, kMismatch, kSetBytesLine);
    // As in getBytes, an entry that runs past the end keeps the bytes written before the failure.
    for (std::uint32_t i = 0; i < size && status.isNotFatal(); ++i) writeU8(at + i, source[i], status);
}

}  // namespace nQXVEXOP100
