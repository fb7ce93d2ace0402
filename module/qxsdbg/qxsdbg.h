// The debug-print library: formatted lines to the kernel debugger, optionally behind a prefix of
// component, file and line or only at levels from the threshold up; the halt; and the bounded text
// helpers they are built from. Everything works on stack buffers, so it may run at any level.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

class qxsdbg_VarLine;

// Lines of a lower level are not printed.
inline constexpr std::int32_t kQxsdbgLevelThreshold = 4096;
// Every printed line, its terminator included, fits this buffer.
inline constexpr std::size_t kQxsdbgLineSize = 256;
// Prefix "[" component "|" file "|" line "] ": component and file right-aligned in their width
// (a longer file keeps its last characters), the line number zero-padded.
inline constexpr std::size_t kQxsdbgComponentWidth = 10;
inline constexpr std::size_t kQxsdbgFileWidth = 32;
inline constexpr std::size_t kQxsdbgLineNumberWidth = 4;

// Formats one line (cut to 255 characters) and hands it to the kernel debugger.
void qxsdbg_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same, only when level is at least the threshold.
void qxsdbg_printfAtLevel(std::int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The prefix of the record's file and line, the message, then the record's line end (which always
// fits: the message is cut instead). A null record prints an empty file, line 0 and no line end.
void qxsdbg_printfWithPrefix(const qxsdbg_VarLine* record, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void qxsdbg_vprintfWithPrefix(const qxsdbg_VarLine* record, const char* format, va_list arguments);
void qxsdbg_printfWithPrefixAtLevel(std::int32_t level, const qxsdbg_VarLine* record, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Writes the prefix for file and line into buffer (cut to size, always terminated); returns its length.
std::size_t qxsdbg_writePrefix(char* buffer, std::size_t size, const char* file, std::uint32_t line);

// Halts the kernel with component "qxvexork", the record's file and line (the debug library's own
// when there is none) and the message ("halt" when null). The test bench records the halt and
// returns, so callers go on after it.
void qxsdbg_halt(const qxsdbg_VarLine* record, const char* message);

// Copies at most size - 1 characters and terminates (nothing when size is 0); returns the length.
std::size_t qxsdbg_copy(char* destination, std::size_t size, const char* source);
// Exactly width characters: a shorter source after width - length pad characters, a longer one cut
// from the left to its last width characters; cut to size and terminated. Returns the length.
std::size_t qxsdbg_padCopy(char* destination, std::size_t size, const char* source, std::size_t width, char pad);

// Bounded formatters: at most size - 1 characters, always terminated; the characters written, or
// -1 when the text was cut.
std::int32_t qxsdbg_snprintf(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
std::int32_t qxsdbg_vsnprintf(char* buffer, std::size_t size, const char* format, va_list arguments);
