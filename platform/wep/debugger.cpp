// The kernel debugger as the bench sees it: printed lines are captured, a halt is a recorded failure.
#include "kernelBench.h"

#include <qx/bench/kernelLayer.h>
#include <qx/bench/testbench.h>
#include <qx/wep/wepRuntime.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
// Guards the two variables below. It is also held during the echo, so that lines from several
// threads do not mix.
std::mutex gLock;
std::vector<std::string> gLines;
bool gEcho = false;
}  // namespace

extern "C" {

// A null line is captured as an empty one.
void nQXWEP100_printToDebugger(const char* line) {
    if (line == nullptr) line = "";
    std::lock_guard<std::mutex> guard(gLock);
    gLines.emplace_back(line);
    if (gEcho) {
        const std::size_t length = std::strlen(line);
        std::fputs(line, stdout);
        // Adds a line break only where the text has none. The length is tested first, as an empty
        // line has no last character to look at.
        if (length == 0 || line[length - 1] != '\n') std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

void nQXWEP250_halt(const char* component, const char* file, std::uint32_t line, const char* message) {
    // Null arguments are replaced because %s needs a valid string.
    qxbench::reportFailure("halt in %s, %s line %u: %s", component != nullptr ? component : "?",
                           file != nullptr ? file : "?", line, message != nullptr ? message : "");
}
}

namespace qxbench {

// The swap empties the capture list under the lock, so no line is handed out twice.
std::vector<std::string> takeDebuggerLines() {
    std::lock_guard<std::mutex> guard(gLock);
    std::vector<std::string> out;
    out.swap(gLines);
    return out;
}

void setDebuggerEcho(bool echo) {
    std::lock_guard<std::mutex> guard(gLock);
    gEcho = echo;
}

void detail::resetDebuggerSwitches() {
    std::lock_guard<std::mutex> guard(gLock);
    gLines.clear();
    gEcho = false;
}

}  // namespace qxbench
