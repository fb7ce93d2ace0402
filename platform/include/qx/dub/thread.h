// Platform layer: thread utilities.
#pragma once

#include <cstdint>

// The framework's thread controllers; the platform offers none, so callers pass null.
class iThreadController;

class tThreadUtility {
public:
    // Gives up the processor once; the hand clock moves by one waste step. Only at thread level: a
    // yield at deferred or interrupt level is recorded as a platform failure.
    static void yield(iThreadController* controller, std::int32_t* status);
};
