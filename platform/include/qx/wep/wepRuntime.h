// Kernel abstraction layer: memory and string primitives, formatters, the debugger line and halt.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" {
// As the C library's: destination first; memMove allows overlap.
void* nQXWEP180_memCpy(void* destination, const void* source, std::size_t bytes);
void* nQXWEP180_memMove(void* destination, const void* source, std::size_t bytes);
void* nQXWEP240_memSet(void* destination, std::int32_t value, std::size_t bytes);
// A null text counts as the empty one.
std::int32_t nQXWEP250_strCmp(const char* left, const char* right);
std::size_t nQXWEP250_strLen(const char* text);

// Formats into the buffer; returns the characters written, without the terminating zero.
std::int32_t nQXWEP100_vsprintf(char* buffer, const char* format, va_list arguments);
// Formats at most size - 1 characters and always terminates (size > 0). Returns the characters
// written, or -1 when the text did not fit (the buffer then holds the text cut to fit).
std::int32_t nQXWEP100_vsnPrintf(char* buffer, std::size_t size, const char* format, va_list arguments);

// Hands one finished line to the kernel debugger.
void nQXWEP100_printToDebugger(const char* line);
// Stops the kernel with a message. The test bench cannot stop: it records a failure with the text
// and returns, so callers must cope with a return.
void nQXWEP250_halt(const char* component, const char* file, std::uint32_t line, const char* message);
}
