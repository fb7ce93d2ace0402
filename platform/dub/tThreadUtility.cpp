/*
 * Lets bench time pass before yielding the host thread, so a loop that polls and yields still sees
 * time move.
 */
#include "statusCode.h"

#include <qx/bench/clock.h>
#include <qx/bench/executionLevel.h>
#include <qx/bench/testbench.h>
#include <qx/dub/thread.h>

#include <thread>

void tThreadUtility::yield(iThreadController*, std::int32_t* status) {
    if (qxdub::holdsError(status)) return;
    if (qxbench::executionLevel() != qxbench::tExecutionLevel::kThread)
        qxbench::reportFailure("thread yield above thread level");
    qxbench::wasteTime();
    std::this_thread::yield();
}
