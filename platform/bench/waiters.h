// Internal to the platform: counts of threads blocked in the platform's waits, which the bench shows
// so that a test waits for another thread to be blocked instead of guessing how long that takes.
#pragma once

#include <cstddef>

namespace qxbench::detail {

enum class tWaitKind : unsigned char { kLock, kSyncEvent, kJoin };

// Counts the calling thread among the blocked ones of its kind for the scope's lifetime.
class tBlockedScope {
public:
    explicit tBlockedScope(tWaitKind kind);
    ~tBlockedScope();
    tBlockedScope(const tBlockedScope&) = delete;
    tBlockedScope& operator=(const tBlockedScope&) = delete;

private:
    tWaitKind kind_;
};

// A kernel thread was started.
void threadStarted();

}  // namespace qxbench::detail
