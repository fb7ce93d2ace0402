// Gives a task hardware-timed single-point output: reserves the output HWTSP controller from the
// pool its settings name, publishes it as the task's output stream, waits for the next update
// (commands 400 and 401 and the wait face) and maps the status-push memory into the calling process
// (command 259, released by 260).
//
// Every operation that takes a status returns at once when it already holds an error. cancel may
// come from another thread while a wait blocks.
#pragma once

#include "broker/brokerClass.h"
#include "qxkdx3/tKDX3UserMemoryHandle.h"
#include "qxlowt/tSingularReserver.h"
#include "qxlowt/tSupStateTracker.h"
#include "qxlowt/tSupervisorAction.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputHWTSPControllerPrimitive.h"
#include "source/qxkavr/kdx3/iWaitForNextSampleClockSupervisor.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"
#include "source/qxkavr/settings/tOutputHWTSPControllerSettings.h"

#include <qx/boft/iOutputStreamPrimitiveSupervisor.h>
#include <qx/ven/iSoftwareEventSink.h>
#include <qx/ven/iSupervisorOwner.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tOutputHWTSPControllerSupervisor : public nQXBOFT100::iOutputStreamPrimitiveSupervisor,
                                         public iWaitForNextSampleClockSupervisor {
    QX_BROKER_CLASS(tOutputHWTSPControllerSupervisor, ::nQXBOFT100::iOutputStreamPrimitiveSupervisor,
                    iWaitForNextSampleClockSupervisor)

public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tPrimitive = nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive;
    using tReserver = nQXLOWT100::tSingularReserver<tPrimitive, tSingularResourcePool<tPrimitive*>>;

    // The commands besides the six control actions.
    static constexpr std::uint32_t kWaitForNextUpdate = 400;
    static constexpr std::uint32_t kSetTimeoutAndWait = 401;
    static constexpr std::uint32_t kMapToUser = 259;
    static constexpr std::uint32_t kUnmapFromUser = 260;

    // Report lines of "qxkavr/kdx3/output/tOutputHWTSPControllerSupervisor".
    static constexpr std::uint32_t kNoPrimitiveLine = 210;
    static constexpr std::uint32_t kMappedElsewhereLine = 276;
    static constexpr std::uint32_t kUnsupportedLine = 317;

    tOutputHWTSPControllerSupervisor();
    // Removes the user mapping still in place. Gives no reservation back: unreserve comes first.
    ~tOutputHWTSPControllerSupervisor() override;
    tOutputHWTSPControllerSupervisor(const tOutputHWTSPControllerSupervisor&) = delete;
    tOutputHWTSPControllerSupervisor& operator=(const tOutputHWTSPControllerSupervisor&) = delete;

    // A missing sink or one of another class: -89000 without location, the sink stays null.
    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    tStatus2& status) override;
    // Null or another class: -89000 without location, the copy stays. A reserved controller gets the
    // new configuration at once (-50352 when its channel order failed to allocate); the wait
    // suppression is taken in every case.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) override;
    void link(nQXVEN100::iPrimitiveSupervisorMap& map, tStatus2& status) override;
    // A failed reserve gives back all it took: no reservation or sink user is left.
    void reserve(tStatus2& status) override;
    void linkResources(tStatus2& status) override;
    void unlinkResources(tStatus2& status) override;
    // Releases the sink user it took and the controller; the user mapping stays.
    void unreserve(tStatus2& status) override;
    void unlink(tStatus2& status) override;
    // Without a reserved controller: -50004 for every code, and the state stays.
    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 tStatus2& status) override;
    // Cancels the controller's wait: a wait in progress ends, until the next start.
    void cancel(tStatus2& status) override;
    void abort(tStatus2& status) override;
    nQXBOFT100::iOutputStream* getStreamPrimitive(tStatus2& status) override;
    // Within the owner's bracket; without a controller (and waits not suppressed): -50004.
    void waitForNextSampleClock(tStatus2& status) override;

    // For tests and peers.
    nQXLOWT100::tSupStateTracker& getTracker() { return tracker_; }
    tPrimitive* getPrimitive() const { return reserver_.getPrimitive(); }
    bool holdsSink() const { return sinkAcquired_; }

private:
    bool waitsSuppressed() const { return waitSuppression_ != 0; }
    void giveBack(tStatus2& status);
    void runCommand(tPrimitive& primitive, std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                    nQXVEN100::iControlParameterBlock* out, tStatus2& status);
    void mapToUser(tPrimitive& primitive, nQXVEN100::iControlParameterBlock* out, tStatus2& status);

    struct tCommands;

    nQXLOWT100::tSupStateTracker tracker_;
    nQXVEN100::iSupervisorOwner* owner_;
    nQXVEN110::iSoftwareEventSink* sink_;
    std::uint32_t waitSuppression_;
    tOutputHWTSPControllerSettings settings_;
    tReserver reserver_;
    nQXKDX3100::tKDX3UserMemoryHandle statusPushMapping_;
    bool sinkAcquired_;
};

}  // namespace nQXVEXOR100
