// What every harness does around one input: the module loaded once for the process (as the kernel
// loads it once for many devices), the bench reset before the input, and after it the checks that
// turn a quiet fault into a crash the fuzzing engine records: a failure the platform recorded (an
// access outside every mapped region, a halt, a lock out of order), or an allocation left live.
#pragma once

#include <cstdint>

namespace qxfuzz {

// Loads the module on the first call; it is unloaded when the process exits.
void loadModuleOnce();
// Resets the hand clock, the kernel layer and the timers, disarms allocation faults and drops what
// the platform recorded before.
void startInput();
// Ends the process with the message when the condition does not hold.
void require(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Ends the process when the platform recorded a failure since startInput, naming each.
void requireNoPlatformFailures();
// Ends the process when the live allocations differ from what was live before the input.
void requireLive(std::int64_t before);

}  // namespace qxfuzz
