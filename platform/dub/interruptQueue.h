// Internal to the platform: the waits of the hand clock hand the module's thread to the bench's
// interrupt queue, as a processor takes a pending interrupt while its thread waits.
#pragma once

namespace qxbench::detail {
// Pumps the queue of interrupts that virtual boards asserted, when the calling thread runs at thread
// level and holds no spin lock; otherwise, and with nothing queued, does nothing.
void deliverWhileWaiting();
}  // namespace qxbench::detail
