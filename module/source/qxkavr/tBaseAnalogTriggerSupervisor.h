// Gives a task the board's analog trigger: reserves the trigger primitive from the "AnalogTrigger"
// pool, copies six values of the settings into its configuration words (marking it as needing
// programming after each), and programs (1), resets (4) and arms (4100) it through control. It
// keeps a state word of its own: 0 new, 1 initialized, 2 linked, 3 reserved, 4 resources linked,
// 5 programmed. Forward steps land only on a clean status, backward steps whatever happened. A
// programmed trigger is unprogrammed before it is released or aborted, so that a released
// comparator is never left programmed.
#pragma once

#include "broker/brokerClass.h"
#include "qxlowt/tStateWordSupervisor.h"
#include "source/qxkavp/kdx3/tBaseAnalogTriggerPrimitive.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"
#include "source/qxkavr/settings/tAnalogTriggerSettings.h"

#include <qx/ven/iPrimitiveSupervisor.h>
#include <qx/ven/tGeneralIdentifier.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tBaseAnalogTriggerSupervisor : public nQXLOWT100::tStateWordSupervisor<nQXVEN100::iPrimitiveSupervisor> {
    QX_BROKER_CLASS(tBaseAnalogTriggerSupervisor, ::nQXVEN100::iPrimitiveSupervisor)

public:
    using tPrimitive = nQXVEXOP100::tBaseAnalogTriggerPrimitive;
    using tPool = tSingularResourcePool<tPrimitive*>;

    // Above the shared states.
    static constexpr std::int32_t kStateProgrammed = 5;

    // Report lines of the source "qxkavr/tBaseAnalogTriggerSupervisor".
    static constexpr std::uint32_t kCopyOutOfMemoryLine = 96;
    static constexpr std::uint32_t kNothingGivenLine = 130;  // the manager or the pool null without an error
    static constexpr std::uint32_t kNoPrimitiveLine = 140;   // the pool holds no primitive
    static constexpr std::uint32_t kNoPrimitiveAtControlLine = 167;
    static constexpr std::uint32_t kUnsupportedLine = 214;

    tBaseAnalogTriggerSupervisor();
    // Gives nothing back: unreserve comes first.
    ~tBaseAnalogTriggerSupervisor() override = default;

    // Stores the owner, then the own setSettings; state 1 on success.
    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    nQXHLOG100::tStatus2& status) override;
    // Null or of another class: -89000 without a location, nothing changes. Otherwise identifier
    // and copy, and a reserved primitive takes the configuration at once.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, nQXHLOG100::tStatus2& status) override;
    // Only a reservation that yields a primitive is kept; state 3 then.
    void reserve(nQXHLOG100::tStatus2& status) override;
    // Runs whatever the status: unprograms a programmed trigger, forgets it, releases, state 2.
    void unreserve(nQXHLOG100::tStatus2& status) override;
    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status) override;
    // Runs whatever the status: from state 5 unprograms and lands on 4.
    void abort(nQXHLOG100::tStatus2& status) override;

    tPrimitive* getPrimitive() const { return primitive_; }
    const nQXVEN100::tGeneralIdentifier& getIdentifier() const { return identifier_; }
    const tAnalogTriggerSettings& getSettings() const { return settings_; }

private:
    void pushConfiguration(nQXHLOG100::tStatus2& status);

    tPrimitive* primitive_;
    nQXVEN100::iSupervisorOwner* owner_;
    nQXVEN100::tGeneralIdentifier identifier_;
    tAnalogTriggerSettings settings_;
};

}  // namespace nQXVEXOR100
