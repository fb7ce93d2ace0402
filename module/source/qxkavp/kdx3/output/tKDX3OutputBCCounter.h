// The buffer counter of an output timing engine: it loads the number of buffer passes, strobes the
// load, reads the save register, and owns the resolver of its terminal count (out-timer source 10),
// which counts the terminal counts for the update count and hands them to a handler.
//
// The resolver goes into the source-10 record at the first load and leaves it at removeResolver; the
// owner removes it before it destroys the counter.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"
#include "qxkdx3/tInterruptHandlerFaces.h"
#include "qxkdx3/tKDX3OutTimerHelper.h"
#include "source/qxkavp/kdx3/output/iOutputBC_TCHandler.h"
#include "source/qxkavr/settings/tOutputTimingControllerConfig.h"

#include <qx/hlog/tStatus2.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3OutputBCCounter {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // Source 10. Runs at deferred level inside the dispatcher: no lock taken, nothing allocated.
    class tKDX3OutputBC_TCResolver final : public nQXKDX3100::tPrimaryHandlerFace,
                                           public nQXKDX3100::tSecondaryHandlerFace {
    public:
        // Terminal flag set, one more terminal count, then the handler's primary half (1 without one).
        std::uint32_t handlePrimary() override;
        void handleSecondary() override;

        std::atomic<iOutputBC_TCHandler*> handler{nullptr};
        std::atomic<std::uint32_t> terminalFlag{0};
        // Written only here; read by the controller's update count.
        std::atomic<std::uint64_t> terminalCount{0};
        nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher = nullptr;
    };

    tKDX3OutputBCCounter(nQXKDX3100::tKDX3OutTimerHelper* helper,
                         nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher);
    // Takes the resolver out of the source-10 record when it is still there.
    ~tKDX3OutputBCCounter();
    tKDX3OutputBCCounter(const tKDX3OutputBCCounter&) = delete;
    tKDX3OutputBCCounter& operator=(const tKDX3OutputBCCounter&) = delete;

    void setSettings(nQXVEXOR100::tOutputTimingControllerConfig* settings, tStatus2& status);
    // Settings field 4 loaded; the resolver installed in the source-10 record once.
    void load(tStatus2& status);
    // Command_1 load strobe.
    void strobeLoad(tStatus2& status);
    // Terminal count and flag zeroed, the helper's BC arm flag set.
    void prepareStart(tStatus2& status);
    // BC_Save read afresh; 0 on an error status.
    std::uint32_t readSave(tStatus2& status);
    void setHandler(iOutputBC_TCHandler* handler, tStatus2& status);
    void clearHandler(tStatus2& status);
    void removeResolver(tStatus2& status);
    void enableInterrupt(tStatus2& status);
    // Disables when enabled; always acknowledges.
    void disableInterrupt(tStatus2& status);

    std::uint32_t getTerminalFlag() const { return resolver_.terminalFlag.load(); }
    void clearTerminalFlag() { resolver_.terminalFlag.store(0); }
    std::uint64_t getTerminalCount() const { return resolver_.terminalCount.load(); }
    bool isInstalled() const { return installed_ != 0; }
    bool isEnabled() const { return enabled_ != 0; }

private:
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher::tData* record() const;

    nQXKDX3100::tKDX3OutTimerHelper* helper_;
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher_;
    nQXVEXOR100::tOutputTimingControllerConfig* settings_;
    tKDX3OutputBC_TCResolver resolver_;
    std::uint32_t installed_;
    std::uint32_t enabled_;
};

}  // namespace nQXVEXOP100
