// Gives a task hardware-timed single-point output: reserves the output HWTSP controller from the
// pool its settings name, publishes it as the task's output stream, waits for the next update
// (commands 400 and 401 and the wait face) and maps the status-push memory into the calling process
// (command 259, released by 260).
//
// Every operation that takes a status returns at once when it already holds an error. cancel may
// come from another thread while a wait blocks.
#pragma once

#include "broker/brokerClass.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputHWTSPControllerPrimitive.h"
#include "source/qxkavr/kdx3/tHWTSPControllerSupervisor.h"
#include "source/qxkavr/settings/tOutputHWTSPControllerSettings.h"

#include <qx/boft/iOutputStreamPrimitiveSupervisor.h>

#include <cstdint>

namespace nQXVEXOR100 {

struct tOutputHWTSPControllerTraits {
    using tPrimitive = nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive;
    using tSettings = tOutputHWTSPControllerSettings;
    using tStreamSupervisor = nQXBOFT100::iOutputStreamPrimitiveSupervisor;
    using tStream = nQXBOFT100::iOutputStream;

    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/output/tOutputHWTSPControllerSupervisor"};
    // The mapping commands.
    static constexpr std::uint32_t kMapToUser = 259;
    static constexpr std::uint32_t kUnmapFromUser = 260;
    // Report lines of kSource.
    static constexpr std::uint32_t kNoPrimitiveLine = 210;
    static constexpr std::uint32_t kMappedElsewhereLine = 276;
    static constexpr std::uint32_t kUnsupportedLine = 317;

    // Cancels the controller's wait: a wait in progress ends, until the next start.
    static void cancel(tPrimitive& primitive, nQXHLOG100::tStatus2& status) { primitive.cancelWait(status); }
};

// A reserved controller takes new settings at once (-50352 when its channel order failed to
// allocate). reserve takes the controller and the sink user only, and a failed one leaves neither;
// unreserve gives both back, the user mapping stays.
class tOutputHWTSPControllerSupervisor
    : public tHWTSPControllerSupervisor<tOutputHWTSPControllerSupervisor, tOutputHWTSPControllerTraits> {
    QX_BROKER_CLASS(tOutputHWTSPControllerSupervisor, ::nQXBOFT100::iOutputStreamPrimitiveSupervisor,
                    iWaitForNextSampleClockSupervisor)

public:
    static constexpr std::uint32_t kWaitForNextUpdate = kWaitCommand;

    tOutputHWTSPControllerSupervisor();
    // Removes the user mapping still in place. Gives no reservation back: unreserve comes first.
    ~tOutputHWTSPControllerSupervisor() override;

    // Nothing is taken besides the controller and the sink user, and nothing mapped besides the
    // status push: the shared body's defaults.
};

extern template class tHWTSPControllerSupervisor<tOutputHWTSPControllerSupervisor, tOutputHWTSPControllerTraits>;

}  // namespace nQXVEXOR100
