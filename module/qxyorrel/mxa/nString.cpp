/*
 * Converts text between 8-bit, UTF-8, UTF-16 and UTF-32, and parses, formats and searches small
 * texts. One loop, run, joins a decoder to an encoder; conversions between UTF-8 and UTF-16 run it
 * by way of a temporary UTF-32 buffer. The converters to raw buffers only count when the
 * destination is null, and the string overloads rely on that: a first pass sizes the string, a
 * second fills it. Errors travel in the status, and a status that is fatal on entry stops a
 * conversion before it touches the destination.
 */
#include "qxyorrel/mxa/nString.h"
#include "qxquarl/status/statusCodes.h"

#include <cstring>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXYORREL_1_0::nString {
namespace {

using nQXVEXOR100::nQXADUB000::readDigits;
using nQXVEXOR100::nQXADUB000::skipWhiteSpace;
using nQXVEXOR100::nQXADUB000::tBasicString;

constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

// These values are reserved for the halves of UTF-16 pairs, so a single code point must not have
// one.
bool isSurrogate(std::uint32_t value) { return value >= 0xD800 && value <= 0xDFFF; }

// The number at text, white space already skipped.
std::uint64_t parseAt(const char* text) {
    // Three forms are read: "0x1F" gives 31, "42" gives 42, and "2#101" gives 5, the number before
    // '#' being the base. Only a lower-case x marks the hexadecimal form.
    if (text[0] == '0' && text[1] == 'x') {
        text += 2;
        return readDigits(text, 16, true);
    }
    // Read first as a decimal number, since only the character after it tells whether it was the
    // value or a base.
    const std::uint64_t leading = readDigits(text, 10, false);
    if (*text != '#') return leading;
    ++text;
    return readDigits(text, leading, true);
}

// ---- Conversion machinery ------------------------------------------------------------------------
// A conversion decodes one code point at a time from the source and encodes it into the target.
// Decoders return the units they read, 0 for an invalid sequence; encoders the units they wrote,
// 0 for a value the target cannot hold. Both keep every result well-formed.

struct t8BitSource {
    using tUnit = char;
    static std::uint64_t decode(const char* p, std::uint64_t, std::uint32_t& value) {
        // Without the step through unsigned char, a byte such as 0xE9 would be sign-extended to
        // 0xFFFFFFE9 where char is signed.
        value = static_cast<unsigned char>(*p);
        return 1;
    }
};

// Values are checked by the encoder of the target.
struct tUTF32Source {
    using tUnit = wchar_t;
    static std::uint64_t decode(const wchar_t* p, std::uint64_t, std::uint32_t& value) {
        // A negative wchar_t becomes a huge unsigned value, which the encoders paired with this
        // source refuse.
        value = static_cast<std::uint32_t>(*p);
        return 1;
    }
};

struct tUTF16Source {
    using tUnit = char16_t;
    // A unit outside the surrogate range is the code point itself; a high and a low surrogate give
    // ten bits each. For example D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    static std::uint64_t decode(const char16_t* p, std::uint64_t remaining, std::uint32_t& value) {
        const std::uint32_t first = p[0];
        if (first >= 0xDC00 && first <= 0xDFFF) return 0;  // a low surrogate without its high one
        if (first < 0xD800 || first > 0xDBFF) {
            value = first;
            return 1;
        }
        // remaining is tested first, so a high surrogate in the last unit is refused without
        // reading past the source.
        if (remaining < 2 || p[1] < 0xDC00 || p[1] > 0xDFFF) return 0;
        value = 0x10000 + ((first - 0xD800) << 10) + (static_cast<std::uint32_t>(p[1]) - 0xDC00);
        return 2;
    }
};

struct tUTF8Source {
    using tUnit = char;
    // The lead byte fixes the length and gives the top bits, and each following byte adds six
    // more. E2 82 AC starts with 2, becomes 0x82 and then 0x20AC.
    static std::uint64_t decode(const char* p, std::uint64_t remaining, std::uint32_t& value) {
        const auto lead = static_cast<unsigned char>(p[0]);
        std::uint64_t length;
        // The lowest value that needs this length. C0 AF would decode to 0x2F, below 0x80, and is
        // refused as overlong.
        std::uint32_t smallest;
        if (lead < 0x80) {
            value = lead;
            return 1;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            smallest = 0x80;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            smallest = 0x800;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            smallest = 0x10000;
            value = lead & 0x07;
        } else {
            // A continuation byte in lead position (0x80 to 0xBF) or a byte from 0xF8 up cannot
            // start a sequence.
            return 0;
        }
        if (remaining < length) return 0;
        // Each following byte is checked before the next is read: a terminator ends the sequence.
        for (std::uint64_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(p[k]);
            if ((next & 0xC0) != 0x80) return 0;
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond the last code point are refused.
        if (value < smallest || value > kLastCodePoint || isSurrogate(value)) return 0;
        return length;
    }
};

// Decoders hand over valid code points only.
struct tUTF32Target {
    using tUnit = wchar_t;
    static std::uint64_t encode(std::uint32_t value, wchar_t* out) {
        out[0] = static_cast<wchar_t>(value);
        return 1;
    }
};

struct t8BitTarget {
    using tUnit = char;
    static std::uint64_t encode(std::uint32_t value, char* out) {
        // The 8-bit side holds code points 0 to 0xFF as bytes of the same value; a larger one is
        // an error, not replaced by a substitute.
        if (value > 0xFF) return 0;
        out[0] = static_cast<char>(value);
        return 1;
    }
};

struct tUTF16Target {
    using tUnit = char16_t;
    static std::uint64_t encode(std::uint32_t value, char16_t* out) {
        if (value > kLastCodePoint || isSurrogate(value)) return 0;
        if (value <= 0xFFFF) {
            out[0] = static_cast<char16_t>(value);
            return 1;
        }
        // What remains is at most 0xFFFFF, twenty bits, so both halves stay in their surrogate
        // ranges. 0x1F600 leaves 0xF600, which gives 0xD800 + 0x3D and 0xDC00 + 0x200.
        value -= 0x10000;
        out[0] = static_cast<char16_t>(0xD800 + (value >> 10));
        out[1] = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        return 2;
    }
};

struct tUTF8Target {
    using tUnit = char;
    static std::uint64_t encode(std::uint32_t value, char* out) {
        if (value > kLastCodePoint || isSurrogate(value)) return 0;
        if (value < 0x80) {
            out[0] = static_cast<char>(value);
            return 1;
        }
        std::uint64_t length;
        unsigned char lead;
        if (value < 0x800) {
            length = 2;
            lead = 0xC0;
        } else if (value < 0x10000) {
            length = 3;
            lead = 0xE0;
        } else {
            length = 4;
            lead = 0xF0;
        }
        // Filled from the last byte back, as the low six bits belong there. 0x20AC gives AC, then
        // 82, and the remaining 2 joins the lead 0xE0 as E2. The length chosen above ensures that
        // this rest does not overlap the marker bits.
        for (std::uint64_t k = length - 1; k != 0; --k) {
            out[k] = static_cast<char>(0x80 | (value & 0x3F));
            value >>= 6;
        }
        out[0] = static_cast<char>(lead | value);
        return length;
    }
};

// Where each converter reports: an invalid sequence or value, a unit that does not fit, and a
// terminator that does not fit.
struct tLines {
    std::uint32_t badSequence;
    std::uint32_t unitDoesNotFit;
    std::uint32_t terminatorDoesNotFit;
};

constexpr tLines kUTF8ToUTF32Lines = {2032, 2017, 2026};
constexpr tLines kUTF32ToUTF8Lines = {2083, 2088, 2103};
constexpr tLines kUTF16ToUTF32Lines = {2156, 2161, 2170};
constexpr tLines kUTF32ToUTF16Lines = {2213, 2218, 2233};
constexpr tLines k8BitToUTF32Lines = {2348, 2348, 2348};  // every byte is a code point
constexpr tLines kUTF32To8BitLines = {2364, 2369, 2369};

// Returns the units produced, with the terminator counted in terminated mode: "abc" gives 4 there
// and 3 otherwise. After an error it returns what was produced before the failing code point. With
// a null destination nothing is written and capacity is ignored, but invalid input is still
// reported.
template <class tFrom, class tTo>
std::uint64_t run(const typename tFrom::tUnit* source, std::uint64_t length, typename tTo::tUnit* destination,
                  std::uint64_t capacity, tALStatus& status, std::uint32_t mode, const tLines& lines) {
    if (status.isFatal()) return 0;
    // A null source counts as empty; in terminated mode it still yields a terminator.
    if (source == nullptr) length = 0;
    const bool terminated = mode == kNulTerminated;
    std::uint64_t produced = 0;
    // The length is tested before the unit is read. In terminated mode it is only an upper limit,
    // as a zero unit ends the text earlier; otherwise zero units are converted like others.
    for (std::uint64_t i = 0; i < length && !(terminated && source[i] == 0);) {
        std::uint32_t value = 0;
        const std::uint64_t read = tFrom::decode(source + i, length - i, value);
        // Four units are enough for the longest encoding here, a UTF-8 sequence.
        typename tTo::tUnit units[4];
        const std::uint64_t written = read == 0 ? 0 : tTo::encode(value, units);
        if (written == 0) {
            status.setCode(nStatusCode::kBadCharacter, nQXQuarl000::kComponentName, kFile, lines.badSequence);
            return produced;
        }
        if (destination != nullptr) {
            // When writing, produced does not pass capacity, so the subtraction cannot wrap. A
            // code point is written whole or not at all: if two bytes are left and three are
            // needed, neither is touched.
            if (capacity - produced < written) {
                status.setCode(nStatusCode::kALTextConversion, nQXQuarl000::kComponentName, kFile,
                               lines.unitDoesNotFit);
                return produced;
            }
            for (std::uint64_t k = 0; k < written; ++k) destination[produced + k] = units[k];
        }
        // The two sides advance by their own counts, for instance three UTF-8 bytes read for one
        // wide unit written.
        produced += written;
        i += read;
    }
    if (terminated) {
        if (destination != nullptr) {
            // Equality is enough, because the loop keeps produced at or below capacity.
            if (capacity == produced) {
                status.setCode(nStatusCode::kALTextConversion, nQXQuarl000::kComponentName, kFile,
                               lines.terminatorDoesNotFit);
                return produced;
            }
            destination[produced] = 0;
        }
        ++produced;
    }
    return produced;
}

// Source to UTF-32 in a temporary buffer, then on to the target.
template <class tFrom, class tTo>
std::uint64_t runThroughUTF32(const typename tFrom::tUnit* source, std::uint64_t length,
                              typename tTo::tUnit* destination, std::uint64_t capacity, tALStatus& status,
                              std::uint32_t mode, const tLines& fromLines, const tLines& toLines) {
    if (status.isFatal()) return 0;
    // This counting pass also validates the source, so malformed input is reported before a buffer
    // is requested or the destination is written.
    const std::uint64_t count = run<tFrom, tUTF32Target>(source, length, nullptr, 0, status, mode, fromLines);
    if (status.isFatal()) return 0;
    TempBuffer<wchar_t, 64> temporary;
    wchar_t* wide = temporary.get(count, status);
    if (wide == nullptr) return 0;
    // In terminated mode count includes the terminator, so the wide text ends in a zero that stops
    // the last run, which then writes a terminator of its own.
    run<tFrom, tUTF32Target>(source, length, wide, count, status, mode, fromLines);
    return run<tUTF32Source, tTo>(wide, count, destination, capacity, status, mode, toLines);
}

template <typename tSource, typename tTarget>
using tConversion = std::uint64_t (*)(const tSource*, std::uint64_t, tTarget*, std::uint64_t, tALStatus&,
                                      std::uint32_t);

// Replaces the string with the converted text. The converter is called twice with the same source
// and mode, and the second call must produce exactly the count of the first, as that is the size
// of the string.
template <typename tSource, typename tTarget>
void intoString(tConversion<tSource, tTarget> convert, const tSource* source, std::uint64_t length,
                tBasicString<tTarget>& destination, tALStatus& status, std::uint32_t mode) {
    // Here the destination keeps its old text, unlike after a failure further down, which empties
    // it.
    if (status.isFatal()) return;
    // Empty input is not an error. The terminated mode needs no special case, since its terminator
    // would be removed again at the end.
    if (source == nullptr || length == 0) {
        destination.clear();
        return;
    }
    const std::uint64_t count = convert(source, length, nullptr, 0, status, mode);
    if (!status.isFatal()) {
        destination.resize(count);
        // resize gives no result that is checked here, so the string itself is asked before its
        // data is written to.
        if (destination.allocationFailed())
            status.setCode(nStatusCode::kOutOfMemory, nQXQuarl000::kComponentName, kFile, 1020);
        else convert(source, length, destination.data(), count, status, mode);
    }
    // The caller never sees part of a text.
    if (status.isFatal()) {
        destination.clear();
        return;
    }
    // The count included the terminator, so it became part of the string's contents and has to be
    // taken off again.
    if (mode == kNulTerminated) removeNULTerminator(destination, status);
}

}  // namespace

// Formats through the narrow overload and widens the digits, turning capital letters into small
// ones: "FF" becomes "ff". The caller provides room for the digits and the terminator. The result
// points at the terminator, so further text can be appended there.
wchar_t* formatNumber(wchar_t* out, std::uint32_t value, std::uint32_t base) {
    char digits[nQXVEXOR100::nQXADUB000::kFormattedNumberCapacity];
    const char* end = formatNumber(digits, value, base);
    for (const char* p = digits; p != end; ++p)
        *out++ = static_cast<wchar_t>(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
    *out = 0;
    return out;
}

std::uint64_t parseUnsigned64(const char* text) { return parseAt(skipWhiteSpace(text)); }

// Keeps the low 32 bits of the 64-bit result: 0x100000001 gives 1.
std::uint32_t parseUnsigned32(const char* text) { return static_cast<std::uint32_t>(parseUnsigned64(text)); }

std::int32_t parseSigned32(const char* text) {
    text = skipWhiteSpace(text);
    const bool negative = *text == '-';
    const auto magnitude = static_cast<std::uint32_t>(parseAt(negative ? text + 1 : text));
    // Negated as unsigned, so that "-2147483648" works without signed overflow. "-5" becomes
    // 0xFFFFFFFB, which is -5, and "0xFFFFFFFF" without a sign gives -1.
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

const char* find(const char* text, const char* what) {
    if (text == nullptr || what == nullptr) return nullptr;
    // The result points into text, and an empty what matches at its start.
    return std::strstr(text, what);
}

std::uint64_t convert8BitToUTF32(const char* source, std::uint64_t sourceLength, wchar_t* destination,
                                 std::uint64_t capacity, tALStatus& status, std::uint32_t mode) {
    return run<t8BitSource, tUTF32Target>(source, sourceLength, destination, capacity, status, mode,
                                          k8BitToUTF32Lines);
}

std::uint64_t convertUTF32To8Bit(const wchar_t* source, std::uint64_t sourceLength, char* destination,
                                 std::uint64_t capacity, tALStatus& status, std::uint32_t mode) {
    // A code point above 0xFF stops the conversion with kBadCharacter; the units before it are
    // already in the destination.
    return run<tUTF32Source, t8BitTarget>(source, sourceLength, destination, capacity, status, mode,
                                          kUTF32To8BitLines);
}

std::uint64_t convertUTF16ToUTF32(const char16_t* source, std::uint64_t sourceLength, wchar_t* destination,
                                  std::uint64_t capacity, tALStatus& status, std::uint32_t mode) {
    return run<tUTF16Source, tUTF32Target>(source, sourceLength, destination, capacity, status, mode,
                                           kUTF16ToUTF32Lines);
}

std::uint64_t convertUTF32ToUTF16(const wchar_t* source, std::uint64_t sourceLength, char16_t* destination,
                                  std::uint64_t capacity, tALStatus& status, std::uint32_t mode) {
    return run<tUTF32Source, tUTF16Target>(source, sourceLength, destination, capacity, status, mode,
                                           kUTF32ToUTF16Lines);
}

std::uint64_t convertUTF8ToUTF32(const char* source, std::uint64_t sourceLength, wchar_t* destination,
                                 std::uint64_t capacity, tALStatus& status, std::uint32_t mode) {
    return run<tUTF8Source, tUTF32Target>(source, sourceLength, destination, capacity, status, mode,
                                          kUTF8ToUTF32Lines);
}

std::uint64_t convertUTF32ToUTF8(const wchar_t* source, std::uint64_t sourceLength, char* destination,
                                 std::uint64_t capacity, tALStatus& status, std::uint32_t mode) {
    return run<tUTF32Source, tUTF8Target>(source, sourceLength, destination, capacity, status, mode,
                                          kUTF32ToUTF8Lines);
}

std::uint64_t convertUTF16ToUTF8(const char16_t* source, std::uint64_t sourceLength, char* destination,
                                 std::uint64_t capacity, tALStatus& status, std::uint32_t mode) {
    return runThroughUTF32<tUTF16Source, tUTF8Target>(source, sourceLength, destination, capacity, status, mode,
                                                      kUTF16ToUTF32Lines, kUTF32ToUTF8Lines);
}

std::uint64_t convertUTF8ToUTF16(const char* source, std::uint64_t sourceLength, char16_t* destination,
                                 std::uint64_t capacity, tALStatus& status, std::uint32_t mode) {
    return runThroughUTF32<tUTF8Source, tUTF16Target>(source, sourceLength, destination, capacity, status, mode,
                                                      kUTF8ToUTF32Lines, kUTF32ToUTF16Lines);
}

void convert8BitToUTF32(const char* source, std::uint64_t sourceLength, tWString& destination, tALStatus& status,
                        std::uint32_t mode) {
    // The explicit unit types fix the type of the function pointer, which picks the raw-buffer
    // overload of this name instead of the string one.
    intoString<char, wchar_t>(convert8BitToUTF32, source, sourceLength, destination, status, mode);
}

void convertUTF32To8Bit(const wchar_t* source, std::uint64_t sourceLength, tString& destination, tALStatus& status,
                        std::uint32_t mode) {
    intoString<wchar_t, char>(convertUTF32To8Bit, source, sourceLength, destination, status, mode);
}

void convertUTF16ToUTF32(const char16_t* source, std::uint64_t sourceLength, tWString& destination, tALStatus& status,
                         std::uint32_t mode) {
    intoString<char16_t, wchar_t>(convertUTF16ToUTF32, source, sourceLength, destination, status, mode);
}

void convertUTF8ToUTF32(const char* source, std::uint64_t sourceLength, tWString& destination, tALStatus& status,
                        std::uint32_t mode) {
    intoString<char, wchar_t>(convertUTF8ToUTF32, source, sourceLength, destination, status, mode);
}

void convertUTF32ToUTF8(const wchar_t* source, std::uint64_t sourceLength, tString& destination, tALStatus& status,
                        std::uint32_t mode) {
    intoString<wchar_t, char>(convertUTF32ToUTF8, source, sourceLength, destination, status, mode);
}

void convertUTF16ToUTF8(const char16_t* source, std::uint64_t sourceLength, tString& destination, tALStatus& status,
                        std::uint32_t mode) {
    // Both passes of intoString go through UTF-32 and decode the source twice each, so a
    // successful call decodes it four times.
    intoString<char16_t, char>(convertUTF16ToUTF8, source, sourceLength, destination, status, mode);
}

}  // namespace nQXYORREL_1_0::nString
