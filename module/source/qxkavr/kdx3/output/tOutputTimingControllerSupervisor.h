// Gives a task one output timing controller: reserves it from the pool its settings name, hands it
// the configuration, drives its life cycle on the supervisor ladder and serves the timing commands
// (update interval while running, update count with and without the status code, FIFO clear). A
// linked scheduler action becomes the controller's event callback from reserve to unreserve and is
// told of arm and disarm.
//
// Every operation that takes a status returns at once when it already holds an error. Nothing
// blocks, so cancel does nothing.
#pragma once

#include "qxlowt/tSingularReserver.h"
#include "qxlowt/tSupStateTracker.h"
#include "source/qxkavp/kdx3/output/iOutputTimingControllerPrimitive.h"
#include "source/qxkavr/kdx3/output/iOutputTimingControllerSupervisor.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"
#include "source/qxkavr/settings/tOutputTimingControllerSettings.h"
#include "qxlowt/tSupervisorAction.h"

#include <qx/pok/iSchedulerAction.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tOutputTimingControllerSupervisor : public iOutputTimingControllerSupervisor {
    QX_BROKER_CLASS(tOutputTimingControllerSupervisor, iOutputTimingControllerSupervisor)

public:
    using tPrimitive = nQXVEXOP100::iOutputTimingControllerPrimitive;
    using tReserver = nQXLOWT100::tSingularReserver<tPrimitive, tSingularResourcePool<tPrimitive*>>;

    // The commands besides the six control actions.
    static constexpr std::uint32_t kSetUpdateInterval = 257;
    static constexpr std::uint32_t kGetUpdateCountAndStatus = 258;
    static constexpr std::uint32_t kGetUpdateCount = nQXLOWT100::fourCharacterCode("hhom");
    static constexpr std::uint32_t kClearFIFO = nQXLOWT100::fourCharacterCode("hhoz");

    // Report lines of "qxkavr/kdx3/output/tOutputTimingControllerSupervisor".
    static constexpr std::uint32_t kCommitRejectedLine = 219;
    static constexpr std::uint32_t kClearWithoutFIFOLine = 311;
    static constexpr std::uint32_t kUnsupportedLine = 325;
    // The settings copy could not store all it holds.
    static constexpr std::uint32_t kCopyOutOfMemoryLine = 120;

    tOutputTimingControllerSupervisor();
    ~tOutputTimingControllerSupervisor() override;
    tOutputTimingControllerSupervisor(const tOutputTimingControllerSupervisor&) = delete;
    tOutputTimingControllerSupervisor& operator=(const tOutputTimingControllerSupervisor&) = delete;

    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    nQXHLOG100::tStatus2& status) override;
    // Null or another class: -89000 without location, the copy stays. A reserved controller gets the
    // new configuration at once.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, nQXHLOG100::tStatus2& status) override;
    // Forgets the scheduler action, then takes the one of the settings' scheduler supervisor.
    void link(nQXVEN100::iPrimitiveSupervisorMap& map, nQXHLOG100::tStatus2& status) override;
    // A failed reserve gives back all it took.
    void reserve(nQXHLOG100::tStatus2& status) override;
    void linkResources(nQXHLOG100::tStatus2& status) override;
    void unlinkResources(nQXHLOG100::tStatus2& status) override;
    // Clears the event callback and releases the controller, whatever the clearing reported.
    void unreserve(nQXHLOG100::tStatus2& status) override;
    void unlink(nQXHLOG100::tStatus2& status) override;
    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status) override;
    void cancel(nQXHLOG100::tStatus2& status) override;
    void abort(nQXHLOG100::tStatus2& status) override;

    tPrimitive* getTimingControllerPrimitive() override { return reserver_.getPrimitive(); }

    // For tests and peers.
    nQXLOWT100::tSupStateTracker& getTracker() { return tracker_; }
    const tOutputTimingControllerSettings& getSettings() const { return settings_; }
    nQXPOK100::iSchedulerAction* getSchedulerAction() const { return schedulerAction_; }
    std::int32_t getStarted() const { return started_; }

private:
    // The count of the last run: 0 until a start succeeded after the last reserve.
    std::uint64_t readUpdateCount(tPrimitive& primitive, nQXHLOG100::tStatus2& status);
    void runCommand(tPrimitive& primitive, std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                    nQXVEN100::iControlParameterBlock* out, nQXHLOG100::tStatus2& status);

    nQXLOWT100::tSupStateTracker tracker_;
    nQXVEN100::iSupervisorOwner* owner_;
    tOutputTimingControllerSettings settings_;
    tReserver reserver_;
    nQXPOK100::iSchedulerAction* schedulerAction_;
    std::int32_t started_;
};

}  // namespace nQXVEXOR100
