/*
 * Formats and parses numbers and splits, copies and compares text, all in buffers the caller owns
 * and without allocating. The formatters check the base, then share writeDigits, and return the
 * position of the terminator so that further text can be appended there. Both parsers rest on
 * readDigits, which moves the caller's pointer forward. Splitting and counting share scanToken and
 * so agree on where a token ends.
 */
#include "qxadub/quarks/strings.h"

#include <cstring>

namespace nQXVEXOR100::nQXADUB000 {
namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

bool isValidBase(std::uint32_t base) { return base >= kMinimumBase && base <= kMaximumBase; }

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Digits of value in base, most significant first, zero-terminated (base already checked).
char* writeDigits(char* out, std::uint64_t value, std::uint32_t base) {
    // Base 2 is the longest case: a 64-bit value has at most 64 digits.
    char reversed[64];
    std::size_t n = 0;
    // The body runs at least once, so 0 gives "0". The digits come out lowest first: 6 in base 2
    // yields 0, 1, 1 and is copied backwards as "110".
    do {
        reversed[n++] = kDigits[value % base];
        value /= base;
    } while (value != 0);
    while (n != 0) *out++ = reversed[--n];
    *out = '\0';
    return out;
}

char* writePrefix(char* out, std::uint32_t base) {
    if (base == 16) {
        *out++ = '0';
        *out++ = 'x';
    } else if (base != 10) {
        // The returned position is that of the terminator, which the '#' then overwrites.
        out = writeDigits(out, base, 10);
        *out++ = '#';
    }
    return out;
}

std::uint64_t magnitude(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    // Negating as unsigned also works for the lowest 64-bit value, whose positive counterpart does
    // not fit the signed type.
    return value < 0 ? 0 - bits : bits;
}

// The token at text (white space already skipped), as offsets from text: where it starts, where it
// ends, and whether a closing quote or white space (rather than the end of the text) ends it.
struct tToken {
    std::size_t start;
    std::size_t end;
    bool closed;
};

tToken scanToken(const char* text) {
    // A quote counts only as the first character; inside a token, as in a"b, it is ordinary text.
    if (*text == '"') {
        const char* quote = std::strchr(text + 1, '"');
        if (quote == nullptr) return {1, std::strlen(text), false};
        return {1, static_cast<std::size_t>(quote - text), true};
    }
    std::size_t end = 0;
    while (text[end] != '\0' && !isWhiteSpace(text[end])) ++end;
    return {0, end, text[end] != '\0'};
}

}  // namespace

char* formatNumber(char* out, std::uint64_t value, std::uint32_t base) {
    if (!isValidBase(base)) {
        *out = '\0';
        return out;
    }
    return writeDigits(out, value, base);
}

char* formatNumber(char* out, std::int64_t value, std::uint32_t base) {
    if (!isValidBase(base)) {
        *out = '\0';
        return out;
    }
    if (value < 0) *out++ = '-';
    return writeDigits(out, magnitude(value), base);
}

char* formatFixedWidth(char* out, std::uint64_t value, std::uint32_t base, std::uint32_t width) {
    // Width 0 skips the loop, and with it a division by a base of 0, and leaves the empty text.
    if (!isValidBase(base)) width = 0;
    for (std::uint32_t i = width; i != 0; --i) {
        // Fills from the right: 255 in base 16 gives "00FF" at width 4 and "F" at width 1.
        out[i - 1] = kDigits[value % base];
        value /= base;
    }
    out[width] = '\0';
    return out + width;
}

char* formatPrefixed(char* out, std::uint64_t value, std::uint32_t base) {
    if (!isValidBase(base)) {
        *out = '\0';
        return out;
    }
    return writeDigits(writePrefix(out, base), value, base);
}

char* formatPrefixed(char* out, std::int64_t value, std::uint32_t base) {
    if (!isValidBase(base)) {
        *out = '\0';
        return out;
    }
    if (value < 0) *out++ = '-';
    // The sign is already written, so -255 in base 16 becomes "-0xFF".
    return writeDigits(writePrefix(out, base), magnitude(value), base);
}

const char* skipWhiteSpace(const char* text) {
    while (isWhiteSpace(*text)) ++text;
    return text;
}

std::uint64_t readDigits(const char*& text, std::uint64_t base, bool letters) {
    std::uint64_t value = 0;
    for (;; ++text) {
        const char c = *text;
        std::uint64_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<std::uint64_t>(c - '0');
        else if (letters && c >= 'a' && c <= 'z') digit = static_cast<std::uint64_t>(c - 'a') + 10;
        else if (letters && c >= 'A' && c <= 'Z') digit = static_cast<std::uint64_t>(c - 'A') + 10;
        else break;
        // This also ends the number at once for base 0, which a text such as "#5" selects; the
        // result is then 0.
        if (digit >= base) break;
        value = value * base + digit;
    }
    return value;
}

std::uint64_t parseNumber(const char* text) {
    text = skipWhiteSpace(text);
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text += 2;
        return readDigits(text, 16, true);
    }
    // Either the whole decimal number or the base before a '#': "16#FF" reads 16 here, then FF as
    // 255.
    const std::uint64_t leading = readDigits(text, 10, false);
    if (*text != '#') return leading;
    ++text;
    return readDigits(text, leading, leading == 16);
}

std::uint64_t parseNumber(const char* text, std::uint32_t base) {
    text = skipWhiteSpace(text);
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    return readDigits(text, base, base == 16);
}

void copyTail(char* destination, const char* source, std::size_t n) {
    const std::size_t length = std::strlen(source);
    // With n = 4, "abcdef" gives "cdef", while "ab" is followed by two zeros and the terminator.
    if (length >= n) {
        std::memcpy(destination, source + (length - n), n);
    } else {
        std::memcpy(destination, source, length);
        std::memset(destination + length, 0, n - length);
    }
    destination[n] = '\0';
}

std::uint32_t tokenize(std::uint32_t capacity, char* text, char** tokens) {
    if (capacity == 0 || text == nullptr || tokens == nullptr) return 0;
    std::uint32_t stored = 0;
    while (stored < capacity) {
        while (isWhiteSpace(*text)) ++text;
        if (*text == '\0') break;
        const tToken token = scanToken(text);
        tokens[stored++] = text + token.start;
        // An unclosed token ends at the text's own terminator, and stepping past that would read
        // beyond the text.
        if (!token.closed) break;
        // Overwrites the white space or closing quote, so the tokens point into text and live only
        // as long as it does. The text a "b c" d yields a, b c and d.
        text[token.end] = '\0';
        text += token.end + 1;
    }
    return stored;
}

std::uint32_t countTokens(const char* text) {
    if (text == nullptr) return 0;
    std::uint32_t count = 0;
    for (;;) {
        text = skipWhiteSpace(text);
        if (*text == '\0') return count;
        const tToken token = scanToken(text);
        ++count;
        if (!token.closed) return count;
        text += token.end + 1;
    }
}

int compare(const char* a, const char* b) {
    if (a == nullptr) a = "";
    if (b == nullptr) b = "";
    const int result = std::strcmp(a, b);
    // strcmp promises only the sign of its result, so this reduces it to -1, 0 or 1.
    return (result > 0) - (result < 0);
}

}  // namespace nQXVEXOR100::nQXADUB000
