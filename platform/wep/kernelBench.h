// Internal to the kernel layer: each part's switches back to their defaults (see resetKernelLayer).
#pragma once

namespace qxbench::detail {
void resetEventSwitches();
void resetPageSwitches();
void resetSGLSwitches();
void resetDebuggerSwitches();
}  // namespace qxbench::detail
