/*
 * Collects the package events that modules report, in order of arrival, until the bench takes the
 * whole log, and prints them too when the echo is on.
 */
#include <qx/bench/modules.h>
#include <qx/dub/module.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
std::mutex gLogLock;
// Built on first use, so an event reported during static initialization finds a constructed
// vector.
std::vector<qxbench::tModuleEvent>& eventLog() {
    static std::vector<qxbench::tModuleEvent> log;
    return log;
}
std::atomic<bool> gEcho{false};

// A null text becomes empty, because printf's %s must not be given a null pointer.
const char* text(const char* s) { return s != nullptr ? s : ""; }
}  // namespace

void pkgModulePackageEventLog(std::int32_t event, const char* fileName, const char* buildText,
                              const char* componentName, std::int32_t (*callback)(std::int32_t)) {
    // Printing happens outside the log's lock, so lines from concurrent threads may appear in
    // another order than their log entries.
    if (gEcho) {
        std::printf("[dub] package event %d (%s): %s, component %s, build \"%s\"\n", static_cast<int>(event),
                    event == 0   ? "load"
                    : event == 1 ? "unload"
                                 : "other",
                    text(fileName), text(componentName), text(buildText));
    }
    std::lock_guard<std::mutex> guard(gLogLock);
    eventLog().push_back({event, text(fileName), text(buildText), text(componentName), callback});
}

namespace qxbench {

std::vector<tModuleEvent> takeModuleEventLog() {
    std::lock_guard<std::mutex> guard(gLogLock);
    std::vector<tModuleEvent> out;
    // The swap empties the log, so an event is handed out once.
    out.swap(eventLog());
    return out;
}

void setModuleEventEcho(bool on) { gEcho = on; }

}  // namespace qxbench
