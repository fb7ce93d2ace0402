// Owns the output FIFO transfer of one task: it makes the transfer primitive itself (no pool), finds
// the task's output timing controller supervisor by a key of its settings and, at link resources,
// hands the primitive that supervisor's controller, whose output FIFO the primitive writes. The stream
// library reaches the primitive as the task's output stream. Commit, start and uncommit take part;
// arm, stop and disarm are refused by the primitive.
#pragma once

#include "broker/brokerClass.h"
#include "qxlowt/tSingularCreator.h"
#include "qxlowt/tSingularLinker.h"
#include "qxlowt/tLadderSupervisor.h"
#include "source/qxkavr/kdx3/output/iOutputTimingControllerSupervisor.h"
#include "source/qxkavr/output/tOutputFIFOTransferPrimitive.h"
#include "source/qxkavr/settings/tOutputFIFOTransferSettings.h"

#include <qx/boft/iOutputStreamPrimitiveSupervisor.h>

#include <cstdint>

namespace nQXLOWT100 {

template <>
struct tLinkBinding<nQXVEXOR100::tOutputFIFOTransferPrimitive, nQXVEXOR100::iOutputTimingControllerSupervisor,
                    nQXVEXOP100::iOutputTimingControllerPrimitive> {
    static nQXVEXOP100::iOutputTimingControllerPrimitive*
    peerPrimitiveOf(nQXVEXOR100::iOutputTimingControllerSupervisor& peer, nQXHLOG100::tStatus2&) {
        return peer.getTimingControllerPrimitive();
    }
    static void hand(nQXVEXOR100::tOutputFIFOTransferPrimitive& own,
                     nQXVEXOP100::iOutputTimingControllerPrimitive* controller, nQXHLOG100::tStatus2& status) {
        own.setTimingController(controller, status);
    }
};

}  // namespace nQXLOWT100

namespace nQXVEXOR100 {

class tOutputFIFOTransferSupervisor
    : public nQXLOWT100::tLadderSupervisor<nQXBOFT100::iOutputStreamPrimitiveSupervisor> {
    QX_BROKER_CLASS(tOutputFIFOTransferSupervisor, ::nQXBOFT100::iOutputStreamPrimitiveSupervisor)

public:
    // Report line of the source "qxkavr/output/tOutputFIFOTransferSupervisor".
    static constexpr std::uint32_t kUnsupportedLine = 208;
    // The primitive's allocation flags.
    static constexpr std::uint32_t kAllocationFlags = 4;

    tOutputFIFOTransferSupervisor();
    // Deletes no primitive: unreserve comes first.
    ~tOutputFIFOTransferSupervisor() override = default;

    // The owner is not kept.
    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    nQXHLOG100::tStatus2& status) override;
    // Null or of another class: -89000 without a location, the copy unchanged.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, nQXHLOG100::tStatus2& status) override;
    // A failed reserve leaves no primitive.
    void reserve(nQXHLOG100::tStatus2& status) override;
    void unlinkResources(nQXHLOG100::tStatus2& status) override;
    // Always deletes a created primitive.
    void unreserve(nQXHLOG100::tStatus2& status) override;
    void control(std::uint32_t action, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status) override;
    void cancel(nQXHLOG100::tStatus2& status) override;
    nQXBOFT100::iOutputStream* getStreamPrimitive(nQXHLOG100::tStatus2& status) override;

    tOutputFIFOTransferPrimitive* getPrimitive() const { return creator_.getPrimitive(); }
    const tOutputFIFOTransferSettings& getSettings() const { return settings_; }
    nQXLOWT100::tSupStateTracker& getTracker() { return tracker_; }
    iOutputTimingControllerSupervisor* getPeer() const { return linker_.getPeer(); }

private:
    tOutputFIFOTransferSettings settings_;
    nQXLOWT100::tSingularLinker<tOutputFIFOTransferPrimitive, iOutputTimingControllerSupervisor,
                                nQXVEXOP100::iOutputTimingControllerPrimitive>
        linker_;
    nQXLOWT100::tSingularCreator<tOutputFIFOTransferPrimitive> creator_;
};

}  // namespace nQXVEXOR100
