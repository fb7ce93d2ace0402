// Gives a task one output timing controller: reserves it from the pool its settings name, hands it
// the configuration, drives its life cycle on the supervisor ladder and serves the timing commands
// (update interval while running, update count with and without the status code, FIFO clear). A
// linked scheduler action becomes the controller's event callback from reserve to unreserve and is
// told of arm and disarm.
//
// Every operation that takes a status returns at once when it already holds an error. Nothing
// blocks, so cancel does nothing.
#pragma once

#include "qxlowt/tSupervisorAction.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/output/iOutputTimingControllerPrimitive.h"
#include "source/qxkavr/kdx3/output/iOutputTimingControllerSupervisor.h"
#include "source/qxkavr/kdx3/tTimingControllerSupervisor.h"
#include "source/qxkavr/settings/tOutputTimingControllerSettings.h"

#include <cstdint>

namespace nQXVEXOR100 {

struct tOutputTimingControllerTraits {
    using tPrimitive = nQXVEXOP100::iOutputTimingControllerPrimitive;
    using tSettings = tOutputTimingControllerSettings;
    using tInterface = iOutputTimingControllerSupervisor;

    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/output/tOutputTimingControllerSupervisor"};
    // Report lines of kSource.
    static constexpr std::uint32_t kCommitRejectedLine = 219;
    static constexpr std::uint32_t kUnsupportedLine = 325;
};

class tOutputTimingControllerSupervisor
    : public tTimingControllerSupervisor<tOutputTimingControllerSupervisor, tOutputTimingControllerTraits> {
    QX_BROKER_CLASS(tOutputTimingControllerSupervisor, iOutputTimingControllerSupervisor)

public:
    // The commands besides the six control actions.
    static constexpr std::uint32_t kSetUpdateInterval = 257;
    static constexpr std::uint32_t kGetUpdateCountAndStatus = 258;
    static constexpr std::uint32_t kGetUpdateCount = nQXLOWT100::fourCharacterCode("hhom");
    static constexpr std::uint32_t kClearFIFO = nQXLOWT100::fourCharacterCode("hhoz");

    // Report lines of "qxkavr/kdx3/output/tOutputTimingControllerSupervisor" besides the ladder's.
    static constexpr std::uint32_t kClearWithoutFIFOLine = 311;

    // link validates the configuration first; unreserve clears the event callback.
    void cancel(nQXHLOG100::tStatus2& status) override;

private:
    friend class tTimingControllerSupervisor<tOutputTimingControllerSupervisor, tOutputTimingControllerTraits>;

    void takeSettings(nQXHLOG100::tStatus2& status);
    bool validForLink(nQXHLOG100::tStatus2& status);
    void configureReserved(tPrimitive& primitive, nQXHLOG100::tStatus2& status);
    // What reserve registered with the controller goes again.
    static void clearRegistrations(tPrimitive& primitive, nQXHLOG100::tStatus2& status);
    // The count of the last run: 0 until a start succeeded after the last reserve.
    std::uint64_t readUpdateCount(tPrimitive& primitive, nQXHLOG100::tStatus2& status);
    void runCommand(tPrimitive& primitive, std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                    nQXVEN100::iControlParameterBlock* out, nQXHLOG100::tStatus2& status);
};

extern template class tTimingControllerSupervisor<tOutputTimingControllerSupervisor, tOutputTimingControllerTraits>;

}  // namespace nQXVEXOR100
