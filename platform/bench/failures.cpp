/*
 * Collects failure messages from all threads in one list under a mutex; takeFailures hands the
 * list over and leaves it empty.
 */
#include <qx/bench/testbench.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace qxbench {
namespace {
std::mutex gFailureLock;
std::vector<std::string>& failures() {
    static std::vector<std::string> list;
    return list;
}
}  // namespace

void reportFailure(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Formatted before the lock is taken; a message longer than 511 characters is cut there and
    // still terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(gFailureLock);
    failures().emplace_back(text);
}

std::vector<std::string> takeFailures() {
    std::lock_guard<std::mutex> guard(gFailureLock);
    std::vector<std::string> out;
    out.swap(failures());
    return out;
}

std::size_t failureCount() {
    std::lock_guard<std::mutex> guard(gFailureLock);
    return failures().size();
}

}  // namespace qxbench
