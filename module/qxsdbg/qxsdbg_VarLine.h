// A source line for the debug print: file, line number and the text that ends the printed line.
#pragma once

#include <cstdint>

class qxsdbg_VarLine {
public:
    constexpr qxsdbg_VarLine(const char* file, std::uint32_t line, const char* lineEnd = "\n")
        : file_(file), line_(line), lineEnd_(lineEnd) {}

    constexpr const char* getFile() const { return file_ != nullptr ? file_ : ""; }
    constexpr std::uint32_t getLine() const { return line_; }
    constexpr const char* getLineEnd() const { return lineEnd_ != nullptr ? lineEnd_ : ""; }

    // Prints the message behind the prefix of this line.
    void write(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    const char* file_;
    std::uint32_t line_;
    const char* lineEnd_;
};
