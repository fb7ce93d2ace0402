// The process a thread runs for: set per thread by the bench, the default process otherwise.
#include <qx/bench/processes.h>
#include <qx/dub/process.h>

namespace {
thread_local std::uint64_t gProcessId = qxbench::kDefaultProcessId;
}

std::uint64_t tProcessUtility::getCurrentProcessId() { return gProcessId; }

void qxbench::setCurrentProcessId(std::uint64_t id) { gProcessId = id; }
