// The level the calling thread runs at, as the kernel would see it: ordinary thread level, deferred
// (DPC) level or interrupt level. The platform raises it while it runs interrupt callbacks, and checks
// it where an operation may only run at thread level (sleeping, yielding, waiting on an event).
#pragma once

#include <cstdint>

namespace qxbench {

enum class tExecutionLevel : std::uint8_t { kThread, kDeferred, kInterrupt };

tExecutionLevel executionLevel();

// Runs the calling thread at the given level for the scope's lifetime (the platform's interrupt
// dispatch uses it; tests use it to call code "from" deferred or interrupt level).
class tExecutionLevelScope {
public:
    explicit tExecutionLevelScope(tExecutionLevel level);
    ~tExecutionLevelScope();
    tExecutionLevelScope(const tExecutionLevelScope&) = delete;
    tExecutionLevelScope& operator=(const tExecutionLevelScope&) = delete;

private:
    tExecutionLevel previous_;
};

}  // namespace qxbench
