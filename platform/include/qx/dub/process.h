// Platform layer: the process on whose behalf the calling thread runs.
#pragma once

#include <cstdint>

class tProcessUtility {
public:
    // The id of the calling thread's process; the bench sets it per thread (qx/bench/processes.h).
    static std::uint64_t getCurrentProcessId();
};
