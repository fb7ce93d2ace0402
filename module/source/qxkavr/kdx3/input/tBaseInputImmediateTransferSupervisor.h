// The supervisor of a task's software-timed input transfer: it links to the task's input timing
// controller supervisor and hands the transfer that supervisor's controller at link resources; the
// stream library reads through the transfer as the task's input stream. Stop raises a software
// is-done event to the framework's sink (unless the settings suppress done events). Abstract: the
// concrete class makes the transfer and answers getTransferPrimitive.
#pragma once

#include "broker/brokerClass.h"
#include "qxlowt/iReserver.h"
#include "qxlowt/tSingularLinker.h"
#include "qxlowt/tLadderSupervisor.h"
#include "source/qxkavp/kdx3/input/iInputImmediateTransferPrimitive.h"
#include "source/qxkavr/kdx3/input/iInputTimingControllerSupervisor.h"
#include "source/qxkavr/settings/tInputImmediateTransferSettings.h"

#include <qx/boft/iInputStreamPrimitiveSupervisor.h>
#include <qx/ven/iSoftwareEventSink.h>
#include <qx/ven/iSupervisorOwner.h>

#include <cstdint>

namespace nQXLOWT100 {

template <>
struct tLinkBinding<nQXVEXOP100::iInputImmediateTransferPrimitive, nQXVEXOR100::iInputTimingControllerSupervisor,
                    nQXVEXOP100::iInputTimingControllerPrimitive> {
    static nQXVEXOP100::iInputTimingControllerPrimitive*
    peerPrimitiveOf(nQXVEXOR100::iInputTimingControllerSupervisor& peer, nQXHLOG100::tStatus2&) {
        return peer.getTimingControllerPrimitive();
    }
    static void hand(nQXVEXOP100::iInputImmediateTransferPrimitive& own,
                     nQXVEXOP100::iInputTimingControllerPrimitive* controller, nQXHLOG100::tStatus2& status) {
        own.setTimingController(controller, status);
    }
};

}  // namespace nQXLOWT100

namespace nQXVEXOR100 {

class tBaseInputImmediateTransferSupervisor
    : public nQXLOWT100::tLadderSupervisor<nQXBOFT100::iInputStreamPrimitiveSupervisor> {
    QX_BROKER_CLASS(tBaseInputImmediateTransferSupervisor, ::nQXBOFT100::iInputStreamPrimitiveSupervisor)

public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // Report lines of the source "qxkavr/kdx3/input/tBaseInputImmediateTransferSupervisor".
    static constexpr std::uint32_t kNoSinkLine = 236;
    static constexpr std::uint32_t kUnsupportedLine = 248;

    ~tBaseInputImmediateTransferSupervisor() override = default;

    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    tStatus2& status) override;
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) override;
    // A failed reserve gives back all it took.
    void reserve(tStatus2& status) override;
    // Always releases the transfer and a sink it acquired.
    void unreserve(tStatus2& status) override;
    void control(std::uint32_t action, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 tStatus2& status) override;
    void cancel(tStatus2& status) override;
    nQXBOFT100::iInputStream* getStreamPrimitive(tStatus2& status) override;
    virtual nQXVEXOP100::iInputImmediateTransferPrimitive* getTransferPrimitive(tStatus2& status) = 0;

    const tInputImmediateTransferSettings& getSettings() const { return settings_; }
    nQXLOWT100::tSupStateTracker& getTracker() { return tracker_; }
    nQXVEN110::iSoftwareEventSink* getEventSink() const { return sink_; }
    bool holdsSink() const { return sinkAcquired_; }

protected:
    tBaseInputImmediateTransferSupervisor();
    void setCreator(nQXLOWT100::iReserver* creator) { creator_ = creator; }

private:
    bool doneEventsSuppressed() const { return suppression_ != 0; }

    nQXVEN100::iSupervisorOwner* owner_;
    tInputImmediateTransferSettings settings_;
    nQXLOWT100::tSingularLinker<nQXVEXOP100::iInputImmediateTransferPrimitive, iInputTimingControllerSupervisor,
                                nQXVEXOP100::iInputTimingControllerPrimitive>
        linker_;
    nQXLOWT100::iReserver* creator_;
    nQXVEN110::iSoftwareEventSink* sink_;
    std::uint32_t suppression_;
    bool sinkAcquired_;
};

}  // namespace nQXVEXOR100
