/*
 * Turns faults around one fuzz input into process aborts: the checks end in require, which prints
 * to stderr and aborts. Both after-input checks rely on state set before the input, the failure
 * record emptied by startInput and the live count the caller took. An abort skips exit handlers,
 * so unloadModule runs only on a normal exit.
 */
#include "fuzzBench.h"

#include "yqMain/exitList.h"
#include "yqMain/yqMain.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/bench/kernelLayer.h>
#include <qx/bench/testbench.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qxfuzz {
namespace {

void unloadModule() {
    while (moduleLoadCount() > 0) yqMain(1);
}

}  // namespace

void loadModuleOnce() {
    static const bool loaded = [] {
        require(yqMain(0) == 0, "the module did not load");
        std::atexit(unloadModule);
        return true;
    }();
    (void)loaded;
}

void startInput() {
    qxbench::resetClock();
    qxbench::resetKernelLayer();
    qxbench::resetTimers();
    qxbench::clearAllocationFaults();
    qxbench::takeFailures();
}

void require(bool condition, const char* format, ...) {
    if (condition) return;
    va_list arguments;
    va_start(arguments, format);
    std::fprintf(stderr, "fuzz: ");
    std::vfprintf(stderr, format, arguments);
    std::fprintf(stderr, "\n");
    va_end(arguments);
    std::abort();
}

void requireNoPlatformFailures() {
    const auto failures = qxbench::takeFailures();
    for (const std::string& text : failures) std::fprintf(stderr, "fuzz: platform: %s\n", text.c_str());
    require(failures.empty(), "%zu platform failure(s)", failures.size());
}

void requireLive(std::int64_t before) {
    const std::int64_t live = qxbench::liveAllocations();
    // Freeing older memory fails as well: 10 live before and 9 after reports -1.
    require(live == before, "%lld allocation(s) left live", static_cast<long long>(live - before));
}

}  // namespace qxfuzz
