// A source line that formats into a caller's buffer instead of printing.
#pragma once

#include "qxsdbg/qxsdbg_VarLine.h"

#include <cstddef>

class qxsdbg_VarLineToBuffer : public qxsdbg_VarLine {
public:
    constexpr qxsdbg_VarLineToBuffer(const char* file, std::uint32_t line, const char* lineEnd, char* buffer,
                                     std::size_t size)
        : qxsdbg_VarLine(file, line, lineEnd), buffer_(buffer), size_(size) {}

    // Formats the message into the buffer, cut to its size and always terminated.
    void write(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    char* buffer_;
    std::size_t size_;
};
