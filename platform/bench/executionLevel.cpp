/*
 * Keeps one execution level per thread, kThread at first; a scope object replaces it and restores
 * the previous one, so scopes nest.
 */
#include <qx/bench/executionLevel.h>

namespace qxbench {
namespace {
thread_local tExecutionLevel gLevel = tExecutionLevel::kThread;
}

tExecutionLevel executionLevel() { return gLevel; }

tExecutionLevelScope::tExecutionLevelScope(tExecutionLevel level) : previous_(gLevel) { gLevel = level; }
tExecutionLevelScope::~tExecutionLevelScope() { gLevel = previous_; }

}  // namespace qxbench
