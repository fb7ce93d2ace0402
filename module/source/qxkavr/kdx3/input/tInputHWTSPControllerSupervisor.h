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
#include "qxlowt/tSingularReserver.h"
#include "qxlowt/tSupStateTracker.h"
#include "qxlowt/tSupervisorAction.h"
#include "source/qxkavp/kdx3/input/tKDX3InputHWTSPControllerPrimitive.h"
#include "source/qxkavr/kdx3/iWaitForNextSampleClockSupervisor.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"
#include "source/qxkavr/settings/tInputHWTSPControllerSettings.h"

#include <qx/boft/iInputStreamPrimitiveSupervisor.h>
#include <qx/ven/iSoftwareEventSink.h>
#include <qx/ven/iSupervisorOwner.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tInputHWTSPControllerSupervisor : public nQXBOFT100::iInputStreamPrimitiveSupervisor,
                                        public iWaitForNextSampleClockSupervisor {
    QX_BROKER_CLASS(tInputHWTSPControllerSupervisor, ::nQXBOFT100::iInputStreamPrimitiveSupervisor,
                    iWaitForNextSampleClockSupervisor)

public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tPrimitive = nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive;
    using tReserver = nQXLOWT100::tSingularReserver<tPrimitive, tSingularResourcePool<tPrimitive*>>;

    // The commands besides the six control actions.
    static constexpr std::uint32_t kWaitForNextSample = 400;
    static constexpr std::uint32_t kSetTimeoutAndWait = 401;
    static constexpr std::uint32_t kMapToUser = nQXLOWT100::fourCharacterCode("inpv");
    static constexpr std::uint32_t kUnmapFromUser = nQXLOWT100::fourCharacterCode("inpw");

    // Report lines of "qxkavr/kdx3/input/tInputHWTSPControllerSupervisor".
    static constexpr std::uint32_t kNoPrimitiveLine = 242;
    static constexpr std::uint32_t kMappedElsewhereLine = 309;
    static constexpr std::uint32_t kUnsupportedLine = 368;

    tInputHWTSPControllerSupervisor();
    // Removes the user mappings still in place, then frees the sample buffer. Gives no reservation
    // back: unreserve comes first.
    ~tInputHWTSPControllerSupervisor() override;
    tInputHWTSPControllerSupervisor(const tInputHWTSPControllerSupervisor&) = delete;
    tInputHWTSPControllerSupervisor& operator=(const tInputHWTSPControllerSupervisor&) = delete;

    // A missing sink or one of another class: -89000 without location, the sink stays null.
    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    tStatus2& status) override;
    // Null or another class: -89000 without location, the copy stays. A reserved controller gets the
    // new configuration at once; the wait suppression is taken in every case.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) override;
    void link(nQXVEN100::iPrimitiveSupervisorMap& map, tStatus2& status) override;
    // A failed reserve gives back all it took: no stream circuit, buffer, reservation or sink user.
    void reserve(tStatus2& status) override;
    void linkResources(tStatus2& status) override;
    void unlinkResources(tStatus2& status) override;
    // Releases all that reserve took, each step whatever the others reported; the user mappings stay
    // (the pages they show stay with them until they are released).
    void unreserve(tStatus2& status) override;
    void unlink(tStatus2& status) override;
    // Without a reserved controller: -50004 for every code, and the state stays.
    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 tStatus2& status) override;
    // Cancels the controller: a wait in progress ends, a read reports -88709, until the next start.
    void cancel(tStatus2& status) override;
    void abort(tStatus2& status) override;
    nQXBOFT100::iInputStream* getStreamPrimitive(tStatus2& status) override;
    // Within the owner's bracket; without a controller (and waits not suppressed): -50004.
    void waitForNextSampleClock(tStatus2& status) override;

    // For tests and peers.
    nQXLOWT100::tSupStateTracker& getTracker() { return tracker_; }
    tPrimitive* getPrimitive() const { return reserver_.getPrimitive(); }
    const nQXKDX3100::tKDX3PageList& getSampleBuffer() const { return sampleBuffer_; }
    nQXVEN110::iSoftwareEventSink* getEventSink() const { return sink_; }
    bool holdsSink() const { return sinkAcquired_; }

private:
    bool waitsSuppressed() const { return waitSuppression_ != 0; }
    // Gives back what reserve took, in reverse, on statuses of their own merged into status.
    void giveBack(bool buffer, bool stream, tStatus2& status);
    void runCommand(tPrimitive& primitive, std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                    nQXVEN100::iControlParameterBlock* out, tStatus2& status);
    void mapToUser(tPrimitive& primitive, nQXVEN100::iControlParameterBlock* out, tStatus2& status);
    void unmapFromUser(tStatus2& status);

    struct tCommands;

    nQXLOWT100::tSupStateTracker tracker_;
    nQXVEN100::iSupervisorOwner* owner_;
    nQXVEN110::iSoftwareEventSink* sink_;
    std::uint32_t waitSuppression_;
    tInputHWTSPControllerSettings settings_;
    tReserver reserver_;
    // Declared before the mappings, so that they are gone before it is freed.
    nQXKDX3100::tKDX3PageList sampleBuffer_;
    nQXKDX3100::tKDX3UserMemoryHandle sampleMapping_;
    nQXKDX3100::tKDX3UserMemoryHandle statusPushMapping_;
    bool sinkAcquired_;
};

}  // namespace nQXVEXOR100
