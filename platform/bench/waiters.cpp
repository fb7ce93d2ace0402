/*
 * Counts the threads now blocked, by kind of wait, and the threads ever started. A tBlockedScope
 * raises its kind's count and lowers it again on destruction, so leaving a wait by an exception
 * keeps the count right.
 */
#include "waiters.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/kernelLayer.h>

#include <atomic>
#include <cstdint>

namespace qxbench {
namespace {
std::atomic<std::size_t> gBlocked[3]{};
std::atomic<std::uint64_t> gStarted{0};

// The enum value is the index, so a new tWaitKind needs another slot in gBlocked.
std::atomic<std::size_t>& blocked(detail::tWaitKind kind) { return gBlocked[static_cast<unsigned>(kind)]; }
}  // namespace

detail::tBlockedScope::tBlockedScope(tWaitKind kind) : kind_(kind) { blocked(kind_).fetch_add(1); }
detail::tBlockedScope::~tBlockedScope() { blocked(kind_).fetch_sub(1); }
void detail::threadStarted() { gStarted.fetch_add(1); }

std::size_t blockedLockWaiters() { return blocked(detail::tWaitKind::kLock).load(); }
std::size_t blockedSyncEventWaiters() { return blocked(detail::tWaitKind::kSyncEvent).load(); }
std::size_t joiningThreads() { return blocked(detail::tWaitKind::kJoin).load(); }
std::uint64_t startedThreads() { return gStarted.load(); }

}  // namespace qxbench
