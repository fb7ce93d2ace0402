// String utilities of qxyorrel: number formatting and parsing, text operations, and conversions
// between 8-bit, UTF-8, UTF-16 and UTF-32 text (UTF-32 in wide characters). Conversions report into
// the abstraction layer's status record and never produce malformed text.
#pragma once

#include "qxadub/protons/containers/tBasicString.h"
#include "qxadub/protons/status/tStatus.h"
#include "qxadub/quarks/strings.h"
#include "qxquarl/status/statusCodes.h"

#include <qx/dub/memory.h>

#include <cstddef>
#include <cstdint>

namespace nQXYORREL_1_0::nString {

using tALStatus = nQXVEXOR100::nQXADUBS100::tStatus;
using nQXVEXOR100::nQXADUB000::tString;
using nQXVEXOR100::nQXADUB000::tWString;

static_assert(sizeof(wchar_t) == 4, "a wide character holds one UTF-32 unit");

inline constexpr char kFile[] = "qxyorrel/mxa/nString";

// ---- Numbers -------------------------------------------------------------------------------------
// The formatting and the text operations are those of the abstraction layer.
using nQXVEXOR100::nQXADUB000::formatFixedWidth;
using nQXVEXOR100::nQXADUB000::formatNumber;
using nQXVEXOR100::nQXADUB000::formatPrefixed;
// A 32-bit value in base 2 to 36 into a wide-character buffer, lower-case digits, zero-terminated;
// the result points at the terminator.
wchar_t* formatNumber(wchar_t* out, std::uint32_t value, std::uint32_t base);

// After white space: "0x" (lower-case x only) selects base 16; otherwise the leading decimal digits,
// and when '#' follows them they are the base of the digits after it (letters of either case for
// 10 to 35). The first character that is no digit below the base ends the number.
std::uint64_t parseUnsigned64(const char* text);
std::uint32_t parseUnsigned32(const char* text);
// As parseUnsigned32, with an optional '-' before the number.
std::int32_t parseSigned32(const char* text);

// ---- Text ----------------------------------------------------------------------------------------
using nQXVEXOR100::nQXADUB000::copyTail;
using nQXVEXOR100::nQXADUB000::countTokens;
using nQXVEXOR100::nQXADUB000::tokenize;
// First occurrence of what in text, null when there is none; the empty text is found at the start.
const char* find(const char* text, const char* what);

// ---- Conversions ---------------------------------------------------------------------------------
// Each takes the source and its length in units, a destination (null: only count) and its capacity
// in units, the status and a mode, and returns the units produced. Mode kNulTerminated: the source
// ends at its first zero unit or at the length, and the output gets a terminating zero, which must
// fit and is counted. Other modes convert exactly the given units and add no terminator.
// -52019: the destination is too small (the conversion stops before the unit that does not fit);
// -200811: an invalid sequence or a value that is no code point of the target (surrogates, above
// 0x10FFFF, overlong UTF-8, above 0xFF for 8-bit text). Entered with an error: nothing, 0.
inline constexpr std::uint32_t kNulTerminated = 1;

// 8-bit text is Latin-1: bytes widen without sign, and only values up to 0xFF narrow back.
std::uint64_t convert8BitToUTF32(const char* source, std::uint64_t sourceLength, wchar_t* destination,
                                 std::uint64_t capacity, tALStatus& status, std::uint32_t mode);
std::uint64_t convertUTF32To8Bit(const wchar_t* source, std::uint64_t sourceLength, char* destination,
                                 std::uint64_t capacity, tALStatus& status, std::uint32_t mode);
std::uint64_t convertUTF16ToUTF32(const char16_t* source, std::uint64_t sourceLength, wchar_t* destination,
                                  std::uint64_t capacity, tALStatus& status, std::uint32_t mode);
std::uint64_t convertUTF32ToUTF16(const wchar_t* source, std::uint64_t sourceLength, char16_t* destination,
                                  std::uint64_t capacity, tALStatus& status, std::uint32_t mode);
std::uint64_t convertUTF8ToUTF32(const char* source, std::uint64_t sourceLength, wchar_t* destination,
                                 std::uint64_t capacity, tALStatus& status, std::uint32_t mode);
std::uint64_t convertUTF32ToUTF8(const wchar_t* source, std::uint64_t sourceLength, char* destination,
                                 std::uint64_t capacity, tALStatus& status, std::uint32_t mode);
// Through a temporary UTF-32 buffer.
std::uint64_t convertUTF16ToUTF8(const char16_t* source, std::uint64_t sourceLength, char* destination,
                                 std::uint64_t capacity, tALStatus& status, std::uint32_t mode);
std::uint64_t convertUTF8ToUTF16(const char* source, std::uint64_t sourceLength, char16_t* destination,
                                 std::uint64_t capacity, tALStatus& status, std::uint32_t mode);

// Container forms: count, grow the string to fit (-50352 when it carries its failure flag), convert
// into it and, in mode kNulTerminated, drop the terminating zero again. An empty source empties the
// string; so does an error.
void convert8BitToUTF32(const char* source, std::uint64_t sourceLength, tWString& destination, tALStatus& status,
                        std::uint32_t mode);
void convertUTF32To8Bit(const wchar_t* source, std::uint64_t sourceLength, tString& destination, tALStatus& status,
                        std::uint32_t mode);
void convertUTF16ToUTF32(const char16_t* source, std::uint64_t sourceLength, tWString& destination, tALStatus& status,
                         std::uint32_t mode);
void convertUTF8ToUTF32(const char* source, std::uint64_t sourceLength, tWString& destination, tALStatus& status,
                        std::uint32_t mode);
void convertUTF32ToUTF8(const wchar_t* source, std::uint64_t sourceLength, tString& destination, tALStatus& status,
                        std::uint32_t mode);
void convertUTF16ToUTF8(const char16_t* source, std::uint64_t sourceLength, tString& destination, tALStatus& status,
                        std::uint32_t mode);

// ---- Inline part ---------------------------------------------------------------------------------

// N elements in place; a larger request takes a block from the platform allocator, freed with the
// buffer.
template <typename T, std::size_t N> class TempBuffer {
public:
    TempBuffer() : heap_(nullptr) {}
    ~TempBuffer() { _memDelete(heap_); }
    TempBuffer(const TempBuffer&) = delete;
    TempBuffer& operator=(const TempBuffer&) = delete;

    // Room for count elements; null with -52000 when the heap block cannot be had.
    T* get(std::uint64_t count, tALStatus& status) {
        if (status.isFatal()) return nullptr;
        if (count <= N) return inline_;
        _memDelete(heap_);
        heap_ = count <= SIZE_MAX / sizeof(T)
                    ? static_cast<T*>(_memNewUsingCRT(static_cast<std::size_t>(count) * sizeof(T), 4, nullptr))
                    : nullptr;
        if (heap_ == nullptr)
            status.setCode(nQXQuarl000::nStatusCode::kALResourceFailure, nQXQuarl000::kComponentName, kFile, 211);
        return heap_;
    }

private:
    T inline_[N];
    T* heap_;
};

// Drops the terminating zero that a conversion in mode kNulTerminated wrote into the string.
template <typename T> void removeNULTerminator(nQXVEXOR100::nQXADUB000::tBasicString<T>& string, tALStatus& status) {
    if (string.allocationFailed()) {
        status.setCode(nQXQuarl000::nStatusCode::kOutOfMemory, nQXQuarl000::kComponentName, kFile, 233);
        return;
    }
    const std::size_t length = string.length();
    if (length != 0 && string.c_str()[length - 1] == 0) string.resize(length - 1);
}

}  // namespace nQXYORREL_1_0::nString
