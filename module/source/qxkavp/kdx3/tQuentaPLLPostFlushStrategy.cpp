/*
 * Restarts the FPGA's clock manager after a PLL flush, polls for its lock and then clears the
 * analog-input FIFO, all in one pass through onPostFlush. Register accesses go through the raw
 * path that rawPathOf finds and leave the caller's status alone, so the errors reported here are
 * the lock time-out and the missing FIFO. The object holds only the simulated flag and two
 * borrowed pointers, which must stay valid for as long as a flush can reach it.
 */
#include "source/qxkavp/kdx3/tQuentaPLLPostFlushStrategy.h"

#include "qxdub/timer/tTimerTimeout.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include <qx/dub/memory.h>
#include <qx/dub/thread.h>

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tQuentaPLLPostFlushStrategy");
constexpr std::uint32_t kAllocationLine = 31;
constexpr std::uint32_t kLockLine = 88;
constexpr std::uint32_t kNoTargetLine = 97;

using tWait = tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebaseEfficient>;

// The FPGA's raw byte path, or null when the accessor is absent, disabled or without its window.
nQXKDX3100::iKDX3BusAccessor* rawPathOf(nQXVEXORLP100::tQuenta* fpga) {
    if (fpga == nullptr || fpga->accessor == nullptr || fpga->accessor->disabled != 0) return nullptr;
    return fpga->accessor->window;
}

}  // namespace

void* tQuentaPLLPostFlushStrategy::operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept {
    return allocateOrReport(size, 0, status, kSource, kAllocationLine);
}

void tQuentaPLLPostFlushStrategy::operator delete(void* memory) noexcept { _memDelete(memory); }

// The language calls this form, which matches the operator new above, if a constructor throws
// after the memory was obtained.
void tQuentaPLLPostFlushStrategy::operator delete(void* memory, nQXHLOG100::tStatus2&) noexcept {
    _memDelete(memory);
}

tQuentaPLLPostFlushStrategy::tQuentaPLLPostFlushStrategy(std::uint32_t simulatedFlag, nQXVEXORLP100::tQuenta* map,
                                                         tQuentaAI_FIFOPrimitive* fifo, nQXHLOG100::tStatus2&)
    : simulated(simulatedFlag), fpga(map), target(fifo) {}

tQuentaPLLPostFlushStrategy::~tQuentaPLLPostFlushStrategy() {
    fpga = nullptr;
    target = nullptr;
}

void tQuentaPLLPostFlushStrategy::onPostFlush(bool programmed, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !programmed || simulated != 0) return;

    // The accesses carry no status: the FPGA path reports nothing of its own here.
    nQXKDX3100::iKDX3BusAccessor* path = rawPathOf(fpga);
    // Without a path the strobes are skipped and the first pass of the loop below breaks at once,
    // so the FIFO is still cleared.
    if (path != nullptr) {
        path->write8(kDcmCtrlStat, kRestartStrobe, nullptr);
        if (!status.isFatal()) path->read8(kDcmCtrlStat, nullptr);
        path->write8(kDcmCtrlStat, kReleaseStrobe, nullptr);
    }

    std::int32_t timerCode = 0;
    // Created after both strobes, so the 100 ms cover the wait for the lock and not the strobes.
    tWait timeout(kLockTimeoutMs, kTimerTimeUnitMilliseconds, 1, &timerCode);
    while (!status.isFatal()) {
        // The time is taken before the read: a lock seen at the read after the deadline still counts.
        const bool expired = timeout.isTimeout(&timerCode);
        // Looked up again on each pass, so an accessor that becomes disabled during the wait ends
        // the polling instead of being read.
        path = rawPathOf(fpga);
        // The null test must stand first, as it guards the read. A lock and a vanished path both
        // leave by this break and go on to the clear; the time-out below returns without it.
        if (path == nullptr || (path->read8(kDcmCtrlStat, nullptr) & kLocked) != 0) break;
        if (expired) {
            timeout.stop(nullptr);
            kSource.report(status, nQXQuarl000::nStatusCode::kClockManagerLockTimeout, kLockLine);
            return;
        }
        tThreadUtility::yield(nullptr, nullptr);
    }
    timeout.stop(nullptr);

    // Tested only after the handshake, so the clock manager is restarted even when there is no
    // FIFO to clear.
    if (target == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kPostFlushWithoutTarget, kNoTargetLine);
        return;
    }
    target->clear(status);
}

}  // namespace nQXVEXOP100
