// Status and trace library: the trace object and the check that opens a warning line.
#pragma once

#include <cstdint>

namespace nQXHLOG100 {

// What a line does to the nesting: 0 nothing, 1 opens a level after its start, 2 closes one before.
enum tTraceLineKind : std::uint32_t { kTraceLinePlain = 0, kTraceLineOpen = 1, kTraceLineClose = 2 };

// One trace object per process. A line is opened, written with putf and finished by endl; each
// thread builds its own line, so lines of different threads never mix.
class tTrace {
public:
    static tTrace& getInstance();

    // Opens a line of the level (a text such as "warning") raised by component at file and line.
    // Every line is indented by two spaces per open nesting level.
    tTrace& startLine(const char* level, const char* component, const char* file, std::uint32_t line,
                      tTraceLineKind kind);
    // Appends formatted text to the calling thread's line.
    tTrace& putf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Finishes the line: it is written out, and the next putf starts a new one.
    tTrace& endl();

    // Open nesting levels (never below 0).
    std::int64_t getNestingDepth() const;

private:
    tTrace() = default;
};

// Whether a line of that level may be written for a failed check. When it may, the line is opened
// (as by startLine, with no nesting change) and carries the check's text.
bool evalCheck(const char* level, const char* component, const char* file, std::uint32_t line, const char* checkText);

}  // namespace nQXHLOG100
