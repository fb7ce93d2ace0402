// Where the abstraction layer's trace hands its finished lines.
#pragma once

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

class iTraceDestination {
public:
    virtual ~iTraceDestination() = default;
    // One line of the trace: endOfLine is set when it ends with the newline the trace was given,
    // clear when the line buffer ran full first.
    virtual void writeLine(const char* text, bool endOfLine) = 0;
    // length characters of text.
    virtual void write(const char* text, std::uint64_t length) = 0;
    virtual void flush() = 0;
    // Describes the destination into buffer (cut to size, always terminated); length is the
    // description's length including its terminator.
    virtual void describe(char* buffer, std::uint64_t size, std::uint64_t& length) const = 0;
    // Becoming the trace's destination: false refuses.
    virtual bool activate() = 0;
    virtual void deactivate() = 0;
    virtual const char* name() const = 0;
};

}  // namespace nQXVEXOR100::nQXADUB000
