// Gives a task the device's change-detection primitive: reserved from the "ChangeDetectionPrim"
// pool, configured from the settings (also whenever the settings change while it is held), linked
// to an optional scheduler action, and driven by the six control actions. Commit, start, stop and
// uncommit move the state; arm and disarm reach the primitive, which answers for itself. A code
// that is none of the six actions is refused with -50256.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavr/kdx3/dio/tKDX3ChangeDetectionSupervisorBase.h"

#include <qx/ven/iPrimitiveSupervisor.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tKDX3ChangeDetectionSupervisor : public tKDX3ChangeDetectionSupervisorBase<nQXVEN100::iPrimitiveSupervisor> {
    QX_BROKER_CLASS(tKDX3ChangeDetectionSupervisor, ::nQXVEN100::iPrimitiveSupervisor)

public:
    // Report line of the source "qxkavr/kdx3/dio/tKDX3ChangeDetectionSupervisor": a control code
    // that is none of the six actions.
    static constexpr std::uint32_t kUnknownCodeLine = 262;

    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    nQXHLOG100::tStatus2& status) override;
    // Null or of another class: -89000 without a location, nothing changes.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, nQXHLOG100::tStatus2& status) override;
    void link(nQXVEN100::iPrimitiveSupervisorMap& map, nQXHLOG100::tStatus2& status) override;
    // A failed configuration gives the primitive back.
    void reserve(nQXHLOG100::tStatus2& status) override;
    // Takes the action back and releases, each on a status of its own merged afterwards.
    void unreserve(nQXHLOG100::tStatus2& status) override;
    void unlink(nQXHLOG100::tStatus2& status) override;
    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status) override;
    void cancel(nQXHLOG100::tStatus2& status) override;
};

}  // namespace nQXVEXOR100
