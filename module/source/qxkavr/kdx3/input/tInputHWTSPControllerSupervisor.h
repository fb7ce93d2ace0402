// Gives a task hardware-timed single-point input: reserves the input HWTSP controller from the pool
// its settings name, lets it take a stream circuit, allocates the DMA buffer of its sample ring and
// hands it over, publishes the controller as the task's input stream, waits for the next sample
// clock (commands 400 and 401 and the wait face) and maps the status-push memory and the sample
// buffer into the calling process ('inpv', released by 'inpw').
//
// Every operation that takes a status returns at once when it already holds an error. cancel may
// come from another thread while a wait blocks.
#pragma once

#include "broker/brokerClass.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKDX3UserMemoryHandle.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/input/tKDX3InputHWTSPControllerPrimitive.h"
#include "source/qxkavr/kdx3/tHWTSPControllerSupervisor.h"
#include "source/qxkavr/settings/tInputHWTSPControllerSettings.h"

#include <qx/boft/iInputStreamPrimitiveSupervisor.h>

#include <cstdint>

namespace nQXVEXOR100 {

struct tInputHWTSPControllerTraits {
    using tPrimitive = nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive;
    using tSettings = tInputHWTSPControllerSettings;
    using tStreamSupervisor = nQXBOFT100::iInputStreamPrimitiveSupervisor;
    using tStream = nQXBOFT100::iInputStream;

    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/input/tInputHWTSPControllerSupervisor"};
    // The mapping commands.
    static constexpr std::uint32_t kMapToUser = nQXLOWT100::fourCharacterCode("inpv");
    static constexpr std::uint32_t kUnmapFromUser = nQXLOWT100::fourCharacterCode("inpw");
    // Report lines of kSource.
    static constexpr std::uint32_t kNoPrimitiveLine = 242;
    static constexpr std::uint32_t kMappedElsewhereLine = 309;
    static constexpr std::uint32_t kUnsupportedLine = 368;

    // Cancels the controller: a wait in progress ends, a read reports -88709, until the next start.
    static void cancel(tPrimitive& primitive, nQXHLOG100::tStatus2& status) { primitive.cancel(status); }
};

class tInputHWTSPControllerSupervisor
    : public tHWTSPControllerSupervisor<tInputHWTSPControllerSupervisor, tInputHWTSPControllerTraits> {
    QX_BROKER_CLASS(tInputHWTSPControllerSupervisor, ::nQXBOFT100::iInputStreamPrimitiveSupervisor,
                    iWaitForNextSampleClockSupervisor)

public:
    static constexpr std::uint32_t kWaitForNextSample = kWaitCommand;

    tInputHWTSPControllerSupervisor();
    // Removes the user mappings still in place, then frees the sample buffer. Gives no reservation
    // back: unreserve comes first.
    ~tInputHWTSPControllerSupervisor() override;

    // reserve also takes a stream circuit and the sample buffer; a failed reserve leaves no stream
    // circuit, buffer, reservation or sink user. unreserve gives them back as well, and the pages
    // the user mappings show stay with them until they are released.

    // For tests and peers.
    const nQXKDX3100::tKDX3PageList& getSampleBuffer() const { return sampleBuffer_; }
    nQXVEN110::iSoftwareEventSink* getEventSink() const { return eventSink(); }

private:
    friend class tHWTSPControllerSupervisor<tInputHWTSPControllerSupervisor, tInputHWTSPControllerTraits>;

    // What reserve took besides the controller and the sink user.
    struct tTaken {
        bool buffer;
        bool stream;
    };

    bool extraMappingsConstructed(tStatus2& status) const;
    tTaken takeStreamResources(tPrimitive& primitive, tStatus2& status);
    tTaken heldStreamResources();
    void giveBackStreamResources(tPrimitive* primitive, const tTaken& taken, tStatus2& status);
    void unmapExtra(bool& unmapped, tStatus2& status);
    void setExtraPageLists(tStatus2& status);
    void mapExtra(nQXVEN100::iControlParameterBlock* out, std::int32_t& block, tStatus2& status);

    // Declared before the mapping, so that it is gone before the buffer is freed.
    nQXKDX3100::tKDX3PageList sampleBuffer_;
    nQXKDX3100::tKDX3UserMemoryHandle sampleMapping_;
};

extern template class tHWTSPControllerSupervisor<tInputHWTSPControllerSupervisor, tInputHWTSPControllerTraits>;

}  // namespace nQXVEXOR100
