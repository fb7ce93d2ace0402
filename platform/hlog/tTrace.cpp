// The status library's trace object. Finished lines go to the bench's capture.
#include <qx/bench/trace.h>
#include <qx/hlog/tTrace.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// Guards gLines only. The line under construction belongs to its thread and needs no lock.
std::mutex gLock;
std::vector<qxbench::tLibraryTraceLine> gLines;
std::atomic<bool> gEnabled{true};
// Shared by the threads, so a block opened on one also indents lines started on another.
std::atomic<std::int64_t> gDepth{0};

// The line the calling thread is building; dropped lines are built but never captured.
struct tPendingLine {
    qxbench::tLibraryTraceLine line{};
    bool dropped = false;
};
thread_local tPendingLine gPending;

void open(const char* level, const char* component, const char* file, std::uint32_t line,
          nQXHLOG100::tTraceLineKind kind, const char* check) {
    gPending = tPendingLine{};
    // Decided once when the line starts, so switching the trace in the middle of a line does not
    // change its fate. Dropped lines still move the depth, which keeps opens and closes balanced.
    gPending.dropped = !gEnabled.load();
    auto& out = gPending.line;
    out.level = level != nullptr ? level : "";
    out.component = component != nullptr ? component : "";
    out.file = file != nullptr ? file : "";
    out.line = line;
    out.check = check != nullptr ? check : "";
    std::int64_t depth = gDepth.load();
    if (kind == nQXHLOG100::kTraceLineClose) {
        // Lowers the depth but stops at 0, so an unmatched close cannot make it negative. A failed
        // exchange reloads depth and tries again.
        while (depth > 0 && !gDepth.compare_exchange_weak(depth, depth - 1)) {
        }
        // The exchange left the old value in depth. Lowered, it aligns the close with its open:
        // both stand at 2 spaces when the open was met at depth 1.
        if (depth > 0) --depth;
    }
    out.text.assign(static_cast<std::size_t>(2 * depth), ' ');
    // Raised after the indent is set, so that only later lines move in.
    if (kind == nQXHLOG100::kTraceLineOpen) ++gDepth;
}

}  // namespace

namespace nQXHLOG100 {

tTrace& tTrace::getInstance() {
    static tTrace instance;
    return instance;
}

tTrace& tTrace::startLine(const char* level, const char* component, const char* file, std::uint32_t line,
                          tTraceLineKind kind) {
    open(level, component, file, line, kind, nullptr);
    return *this;
}

tTrace& tTrace::putf(const char* format, ...) {
    if (format == nullptr) return *this;
    va_list arguments;
    va_start(arguments, format);
    // A va_list can be read only once, and the text is formatted twice: first to measure it, then
    // to store it.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        std::string& text = gPending.line.text;
        const std::size_t start = text.size();
        // The extra character takes vsnprintf's terminator and is cut off again below.
        text.resize(start + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data() + start, static_cast<std::size_t>(length) + 1, format, arguments);
        text.resize(start + static_cast<std::size_t>(length));
    }
    va_end(arguments);
    return *this;
}

tTrace& tTrace::endl() {
    if (!gPending.dropped) {
        std::lock_guard<std::mutex> guard(gLock);
        gLines.push_back(gPending.line);
    }
    // Cleared for dropped lines too, so nothing leaks into the thread's next line.
    gPending = tPendingLine{};
    return *this;
}

std::int64_t tTrace::getNestingDepth() const { return gDepth.load(); }

// True means that a line is now pending on this thread, captured only once endl() is called. When
// disabled, the pending line is left as it was.
bool evalCheck(const char* level, const char* component, const char* file, std::uint32_t line,
               const char* checkText) {
    if (!gEnabled.load()) return false;
    open(level, component, file, line, kTraceLinePlain, checkText);
    return true;
}

}  // namespace nQXHLOG100

namespace qxbench {

std::vector<tLibraryTraceLine> takeLibraryTraceLines() {
    std::lock_guard<std::mutex> guard(gLock);
    std::vector<tLibraryTraceLine> out;
    out.swap(gLines);
    return out;
}

void setLibraryTraceEnabled(bool enabled) { gEnabled = enabled; }

// Resets the pending line of the calling thread only; other threads keep theirs.
void resetLibraryTrace() {
    gEnabled = true;
    gDepth = 0;
    gPending = tPendingLine{};
    std::lock_guard<std::mutex> guard(gLock);
    gLines.clear();
}

}  // namespace qxbench
