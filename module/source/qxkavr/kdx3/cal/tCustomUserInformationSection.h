// The data of a custom-user-information record in a byte buffer it owns: a list of entries
// {u16 tag, u16 length n, n bytes of value}, read and edited by tag or by offset. Values wider than
// a byte are in host order when the little-endian flag is set, else big-endian.
#pragma once

#include "qxadub/protons/containers/tVector.h"
#include "qxquarl/status/tStatus2.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tCustomUserInformationSection {
public:
    static constexpr std::uint32_t kNotFound = 0xFFFFFFFF;

    // A zero-filled buffer of size bytes (-50352 when it cannot be had).
    tCustomUserInformationSection(std::uint32_t size, std::uint32_t littleEndian, nQXHLOG100::tStatus2& status);
    tCustomUserInformationSection(const tCustomUserInformationSection&) = delete;
    tCustomUserInformationSection& operator=(const tCustomUserInformationSection&) = delete;

    // Null for an empty buffer.
    std::uint8_t* data();
    std::uint32_t size() const { return static_cast<std::uint32_t>(buffer_.size()); }

    // By offset: a range beyond the buffer gives -50150, and 0xFFFFFFFF for reads.
    std::uint32_t readU8(std::uint32_t offset, nQXHLOG100::tStatus2& status) const;
    std::uint32_t readU16(std::uint32_t offset, nQXHLOG100::tStatus2& status) const;
    std::uint32_t readU32(std::uint32_t offset, nQXHLOG100::tStatus2& status) const;
    void writeU8(std::uint32_t offset, std::uint8_t value, nQXHLOG100::tStatus2& status);
    void writeU16(std::uint32_t offset, std::uint16_t value, nQXHLOG100::tStatus2& status);
    void writeU32(std::uint32_t offset, std::uint32_t value, nQXHLOG100::tStatus2& status);

    // The offset of the entry with the tag; kNotFound and -50150 when the walk passes the end.
    std::uint32_t findEntry(std::uint16_t tag, nQXHLOG100::tStatus2& status) const;
    std::uint16_t getEntryLength(std::uint16_t tag, nQXHLOG100::tStatus2& status) const;
    // A search on a fresh status.
    bool hasEntry(std::uint16_t tag) const;
    // The entry's value; its length must be the width (-50150 otherwise).
    std::uint8_t getU8(std::uint16_t tag, nQXHLOG100::tStatus2& status) const;
    std::uint16_t getU16(std::uint16_t tag, nQXHLOG100::tStatus2& status) const;
    std::uint32_t getU32(std::uint16_t tag, nQXHLOG100::tStatus2& status) const;
    void setU8(std::uint16_t tag, std::uint8_t value, nQXHLOG100::tStatus2& status);
    void setU16(std::uint16_t tag, std::uint16_t value, nQXHLOG100::tStatus2& status);
    void setU32(std::uint16_t tag, std::uint32_t value, nQXHLOG100::tStatus2& status);
    // The entry's length must equal the range's size (-50150 otherwise); copied byte by byte.
    void getBytes(std::uint16_t tag, std::uint8_t* destination, std::uint32_t size,
                  nQXHLOG100::tStatus2& status) const;
    void setBytes(std::uint16_t tag, const std::uint8_t* source, std::uint32_t size, nQXHLOG100::tStatus2& status);

private:
    // Whether width bytes at offset lie inside the buffer; -50150 at the line otherwise.
    bool inside(std::uint32_t offset, std::uint32_t width, std::uint32_t line, nQXHLOG100::tStatus2& status) const;
    std::uint32_t readValue(std::uint32_t offset, std::uint32_t width, std::uint32_t line,
                            nQXHLOG100::tStatus2& status) const;
    void writeValue(std::uint32_t offset, std::uint32_t width, std::uint32_t value, std::uint32_t line,
                    nQXHLOG100::tStatus2& status);
    // The value offset of the tag's entry when its length is width; kNotFound and -50150 at the
    // line otherwise.
    std::uint32_t valueOf(std::uint16_t tag, std::uint32_t width, std::uint32_t line,
                          nQXHLOG100::tStatus2& status) const;

    nQXVEXOR100::nQXADUB000::tVector<std::uint8_t> buffer_;
    std::uint32_t littleEndian_;
};

}  // namespace nQXVEXOP100
