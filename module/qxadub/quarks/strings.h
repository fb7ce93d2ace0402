// Text and number utilities of the abstraction layer: number formatting and parsing with base
// prefixes, tail copy, in-place tokenizing and compare. The string namespace of qxyorrel offers the
// same formatting and text operations through these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

// Bases 2 to 36 are written; any other base writes the empty text.
inline constexpr std::uint32_t kMinimumBase = 2;
inline constexpr std::uint32_t kMaximumBase = 36;
// Room every plain or prefixed form needs: sign, "36#", 64 binary digits and the terminator.
inline constexpr std::size_t kFormattedNumberCapacity = 72;

// Plain form: digits '0'-'9' then 'A'-'Z', a '-' first for negative values. The text is
// zero-terminated; the result points at the terminator.
char* formatNumber(char* out, std::uint64_t value, std::uint32_t base);
char* formatNumber(char* out, std::int64_t value, std::uint32_t base);
inline char* formatNumber(char* out, std::uint32_t value, std::uint32_t base) {
    return formatNumber(out, static_cast<std::uint64_t>(value), base);
}
inline char* formatNumber(char* out, std::int32_t value, std::uint32_t base) {
    return formatNumber(out, static_cast<std::int64_t>(value), base);
}

// Exactly width digits: the most significant digits that do not fit are dropped, leading
// positions are '0'. out must hold width + 1 characters.
char* formatFixedWidth(char* out, std::uint64_t value, std::uint32_t base, std::uint32_t width);

// Base 16 writes "0x" before the digits, base 10 nothing, any other base the base in decimal and
// '#' (255 in base 2 is 2#11111111). A '-' comes before the prefix.
char* formatPrefixed(char* out, std::uint64_t value, std::uint32_t base);
char* formatPrefixed(char* out, std::int64_t value, std::uint32_t base);
inline char* formatPrefixed(char* out, std::uint32_t value, std::uint32_t base) {
    return formatPrefixed(out, static_cast<std::uint64_t>(value), base);
}
inline char* formatPrefixed(char* out, std::int32_t value, std::uint32_t base) {
    return formatPrefixed(out, static_cast<std::int64_t>(value), base);
}

// The parsers' pieces, shared with the string namespace of qxyorrel.
// text past any space, tab, newline, vertical tab, form feed and carriage return.
const char* skipWhiteSpace(const char* text);
// Reads the digits of base at text and advances text past them. A digit is '0'-'9', and when
// letters is set also 'a'-'z' or 'A'-'Z' for 10 to 35; the first character that is no digit, or
// whose value is not below the base, ends the number. Values wrap modulo 2^64.
std::uint64_t readDigits(const char*& text, std::uint64_t base, bool letters);

// Automatic base after white space: "0x" or "0X" selects base 16; "B#digits" reads the digits in
// base B (letters only for base 16); otherwise decimal.
std::uint64_t parseNumber(const char* text);
// Given base after white space and an optional "0x" or "0X"; letters only for base 16.
std::uint64_t parseNumber(const char* text, std::uint32_t base);

// Writes exactly n characters and a terminator: the last n characters of a longer source, or the
// whole source followed by zeros. destination must hold n + 1 characters.
void copyTail(char* destination, const char* source, std::size_t n);

// Splits text in place at white space; a token that starts with '"' runs to the next '"' and may
// hold white space (the quotes are dropped); an unclosed quote runs to the end and ends the split.
// At most capacity token starts are stored in tokens; returns how many were stored.
std::uint32_t tokenize(std::uint32_t capacity, char* text, char** tokens);
// The number of tokens tokenize would find in text with room for all of them.
std::uint32_t countTokens(const char* text);

// -1, 0 or 1 by the first differing character (as unsigned); a prefix compares lower. A null
// text compares as the empty text.
int compare(const char* a, const char* b);

}  // namespace nQXVEXOR100::nQXADUB000
