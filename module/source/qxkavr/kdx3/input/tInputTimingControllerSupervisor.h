// Gives a task one input timing controller: reserves it from the pool its settings name, hands it
// the configuration, drives its life cycle on the supervisor ladder and serves the timing commands
// (sample count, wait for the start, FIFO clear, sample interval while running, restart). A linked
// scheduler action becomes the controller's start or stop observer from reserve to unreserve and is
// told of arm and disarm.
//
// Every operation that takes a status returns at once when it already holds an error, except
// cancel, which may come from another thread while a wait for the start blocks.
#pragma once

#include "qxlowt/tSupervisorAction.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/input/iInputTimingControllerPrimitive.h"
#include "source/qxkavr/kdx3/input/iInputTimingControllerSupervisor.h"
#include "source/qxkavr/kdx3/tTimingControllerSupervisor.h"
#include "source/qxkavr/settings/tInputTimingControllerSettings.h"

#include <cstdint>

namespace nQXVEXOR100 {

struct tInputTimingControllerTraits {
    using tPrimitive = nQXVEXOP100::iInputTimingControllerPrimitive;
    using tSettings = tInputTimingControllerSettings;
    using tInterface = iInputTimingControllerSupervisor;

    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/input/tInputTimingControllerSupervisor"};
    // Report lines of kSource.
    static constexpr std::uint32_t kCommitRejectedLine = 243;
    static constexpr std::uint32_t kUnsupportedLine = 367;
};

class tInputTimingControllerSupervisor
    : public tTimingControllerSupervisor<tInputTimingControllerSupervisor, tInputTimingControllerTraits> {
    QX_BROKER_CLASS(tInputTimingControllerSupervisor, iInputTimingControllerSupervisor)

public:
    // The commands besides the six control actions.
    static constexpr std::uint32_t kGetSampleCount = nQXLOWT100::fourCharacterCode("hhom");
    static constexpr std::uint32_t kWaitForStart = nQXLOWT100::fourCharacterCode("hhon");
    static constexpr std::uint32_t kClearFIFO = nQXLOWT100::fourCharacterCode("hhoz");
    static constexpr std::uint32_t kSetSampleInterval = nQXLOWT100::fourCharacterCode("inpu");
    static constexpr std::uint32_t kRestart = nQXLOWT100::fourCharacterCode("inpx");

    // Report lines of "qxkavr/kdx3/input/tInputTimingControllerSupervisor" besides the ladder's.
    static constexpr std::uint32_t kObserverKindLine = 156;
    static constexpr std::uint32_t kClearWithoutFIFOLine = 338;
    static constexpr std::uint32_t kRestartWithoutFIFOLine = 352;

    // Start is required exactly when the settings ask for a triggered start. unreserve clears both
    // observers.

    // Ends a pending wait for the start (-88710), whatever the status holds.
    void cancel(nQXHLOG100::tStatus2& status) override;

private:
    friend class tTimingControllerSupervisor<tInputTimingControllerSupervisor, tInputTimingControllerTraits>;

    void takeSettings(nQXHLOG100::tStatus2& status);
    bool validForReserve(nQXHLOG100::tStatus2& status) const;
    void configureReserved(tPrimitive& primitive, nQXHLOG100::tStatus2& status);
    void registerObservers(tPrimitive& primitive, nQXHLOG100::tStatus2& status);
    static void clearRegistrations(tPrimitive& primitive, nQXHLOG100::tStatus2& status);
    void runCommand(tPrimitive& primitive, std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                    nQXVEN100::iControlParameterBlock* out, nQXHLOG100::tStatus2& status);
};

extern template class tTimingControllerSupervisor<tInputTimingControllerSupervisor, tInputTimingControllerTraits>;

}  // namespace nQXVEXOR100
