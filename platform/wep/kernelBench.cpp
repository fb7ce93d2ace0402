/*
 * Resets the kernel layer by calling four parts' own resets in turn.
 */
#include "kernelBench.h"

#include <qx/bench/kernelLayer.h>

void qxbench::resetKernelLayer() {
    detail::resetEventSwitches();
    detail::resetPageSwitches();
    detail::resetSGLSwitches();
    detail::resetDebuggerSwitches();
}
