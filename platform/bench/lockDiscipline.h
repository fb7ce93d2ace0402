// Internal to the platform: the check that nothing blocks while the calling thread holds a spin lock.
#pragma once

namespace qxbench::detail {
// Called on entry to every call that may sleep (a mutex, an event wait, a join, a sleep); records a
// failure naming the call when the calling thread holds a spin lock.
void noteBlockingCall(const char* what);
}  // namespace qxbench::detail
