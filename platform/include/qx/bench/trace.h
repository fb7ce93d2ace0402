// The test-facing side of the status library's trace: the lines it wrote and its switch. The module
// never includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxbench {

struct tLibraryTraceLine {
    std::string level;
    std::string component;
    std::string file;
    std::uint32_t line;
    std::string check;  // the failed check's text, for a line opened by evalCheck
    std::string text;   // indentation and everything written after the opening, without newline
};

// Lines finished since the last take, oldest first; taking them empties the capture.
std::vector<tLibraryTraceLine> takeLibraryTraceLines();
// Whether the library writes lines at all (default on): off, evalCheck answers false and opened
// lines are dropped.
void setLibraryTraceEnabled(bool enabled);
// Back to the defaults: trace on, no nesting, nothing captured, no line open on the calling thread.
void resetLibraryTrace();

}  // namespace qxbench
