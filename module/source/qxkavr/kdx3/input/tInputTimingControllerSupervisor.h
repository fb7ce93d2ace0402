// Gives a task one input timing controller: reserves it from the pool its settings name, hands it
// the configuration, drives its life cycle on the supervisor ladder and serves the timing commands
// (sample count, wait for the start, FIFO clear, sample interval while running, restart). A linked
// scheduler action becomes the controller's start or stop observer from reserve to unreserve and is
// told of arm and disarm.
//
// Every operation that takes a status returns at once when it already holds an error, except
// cancel, which may come from another thread while a wait for the start blocks.
#pragma once

#include "qxlowt/tSingularReserver.h"
#include "qxlowt/tSupStateTracker.h"
#include "source/qxkavp/kdx3/input/iInputTimingControllerPrimitive.h"
#include "source/qxkavr/kdx3/input/iInputTimingControllerSupervisor.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"
#include "source/qxkavr/settings/tInputTimingControllerSettings.h"
#include "qxlowt/tSupervisorAction.h"

#include <qx/pok/iSchedulerAction.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tInputTimingControllerSupervisor : public iInputTimingControllerSupervisor {
    QX_BROKER_CLASS(tInputTimingControllerSupervisor, iInputTimingControllerSupervisor)

public:
    using tPrimitive = nQXVEXOP100::iInputTimingControllerPrimitive;
    using tReserver = nQXLOWT100::tSingularReserver<tPrimitive, tSingularResourcePool<tPrimitive*>>;

    // The commands besides the six control actions.
    static constexpr std::uint32_t kGetSampleCount = nQXLOWT100::fourCharacterCode("hhom");
    static constexpr std::uint32_t kWaitForStart = nQXLOWT100::fourCharacterCode("hhon");
    static constexpr std::uint32_t kClearFIFO = nQXLOWT100::fourCharacterCode("hhoz");
    static constexpr std::uint32_t kSetSampleInterval = nQXLOWT100::fourCharacterCode("inpu");
    static constexpr std::uint32_t kRestart = nQXLOWT100::fourCharacterCode("inpx");

    // Report lines of "qxkavr/kdx3/input/tInputTimingControllerSupervisor".
    static constexpr std::uint32_t kObserverKindLine = 156;
    static constexpr std::uint32_t kCommitRejectedLine = 243;
    static constexpr std::uint32_t kClearWithoutFIFOLine = 338;
    static constexpr std::uint32_t kRestartWithoutFIFOLine = 352;
    static constexpr std::uint32_t kUnsupportedLine = 367;
    // The settings copy could not store all it holds.
    static constexpr std::uint32_t kCopyOutOfMemoryLine = 120;

    tInputTimingControllerSupervisor();
    ~tInputTimingControllerSupervisor() override;
    tInputTimingControllerSupervisor(const tInputTimingControllerSupervisor&) = delete;
    tInputTimingControllerSupervisor& operator=(const tInputTimingControllerSupervisor&) = delete;

    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    nQXHLOG100::tStatus2& status) override;
    // Null or another class: -89000 without location, the copy stays. A reserved controller gets the
    // new configuration at once. Start is required exactly when the settings ask for a triggered start.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, nQXHLOG100::tStatus2& status) override;
    // Forgets the scheduler action, then takes the one of the settings' scheduler supervisor.
    void link(nQXVEN100::iPrimitiveSupervisorMap& map, nQXHLOG100::tStatus2& status) override;
    // A failed reserve gives back all it took.
    void reserve(nQXHLOG100::tStatus2& status) override;
    void linkResources(nQXHLOG100::tStatus2& status) override;
    void unlinkResources(nQXHLOG100::tStatus2& status) override;
    // Clears both observers and releases the controller, whatever the clearing reported.
    void unreserve(nQXHLOG100::tStatus2& status) override;
    void unlink(nQXHLOG100::tStatus2& status) override;
    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status) override;
    // Ends a pending wait for the start (-88710), whatever the status holds.
    void cancel(nQXHLOG100::tStatus2& status) override;
    void abort(nQXHLOG100::tStatus2& status) override;

    tPrimitive* getTimingControllerPrimitive() override { return reserver_.getPrimitive(); }

    // For tests and peers.
    nQXLOWT100::tSupStateTracker& getTracker() { return tracker_; }
    const tInputTimingControllerSettings& getSettings() const { return settings_; }
    nQXPOK100::iSchedulerAction* getSchedulerAction() const { return schedulerAction_; }
    std::int32_t getStarted() const { return started_; }

private:
    void registerObservers(tPrimitive& primitive, nQXHLOG100::tStatus2& status);
    static void clearObservers(tPrimitive& primitive, nQXHLOG100::tStatus2& status);
    void runCommand(tPrimitive& primitive, std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                    nQXVEN100::iControlParameterBlock* out, nQXHLOG100::tStatus2& status);

    nQXLOWT100::tSupStateTracker tracker_;
    nQXVEN100::iSupervisorOwner* owner_;
    tInputTimingControllerSettings settings_;
    tReserver reserver_;
    nQXPOK100::iSchedulerAction* schedulerAction_;
    std::int32_t started_;
};

}  // namespace nQXVEXOR100
