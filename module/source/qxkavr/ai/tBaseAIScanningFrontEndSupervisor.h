// The supervisor of a device's analog-input scanning front end: reserves the front-end primitive
// from the pool the device registered, hands it the channel list of its settings, commits and arms
// it, and changes one channel's range (command 4103) or terminals (command 4104) on request.
//
// Participation: start and stop never take part; commit, arm, disarm and uncommit take part exactly
// when the settings' switch (the first word of the parameters) is not 0. Control is the single form
// without undo, which asks participation before it touches the primitive. The two commands leave
// the state where it is, like every command.
#pragma once

#include "broker/brokerClass.h"
#include "qxlowt/tAutoController.h"
#include "qxlowt/tSingularReserver.h"
#include "qxlowt/tLadderSupervisor.h"
#include "source/qxkavp/ai/tBaseAIScanningFrontEndPrimitive.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"
#include "source/qxkavr/settings/tAIScanningFrontEndSettings.h"

#include "qxquarl/status/tStatus2.h"

#include <qx/ven/iPrimitiveSupervisor.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tBaseAIScanningFrontEndSupervisor : public nQXLOWT100::tLadderSupervisor<nQXVEN100::iPrimitiveSupervisor> {
    QX_BROKER_CLASS(tBaseAIScanningFrontEndSupervisor, ::nQXVEN100::iPrimitiveSupervisor)

public:
    using tPrimitive = nQXVEXOP100::tBaseAIScanningFrontEndPrimitive;
    using tPool = tSingularResourcePool<tPrimitive*>;
    using tReserver = nQXLOWT100::tSingularReserver<tPrimitive, tPool>;

    // Set one channel's range: i32 channel index, then the low and the high limit (each i32
    // mantissa, i16 exponent, u16 unit).
    static constexpr std::uint32_t kSetChannelRange = 4103;
    // Set one channel's terminals: i32 channel index, i32 positive, i32 negative terminal.
    static constexpr std::uint32_t kSetChannelTerminals = 4104;
    // Report line of an action that does not take part, or an unknown code.
    static constexpr std::uint32_t kUnsupportedLine = 199;

    tBaseAIScanningFrontEndSupervisor();
    // Gives nothing back: unreserve must come first.
    ~tBaseAIScanningFrontEndSupervisor() override;
    tBaseAIScanningFrontEndSupervisor(const tBaseAIScanningFrontEndSupervisor&) = delete;
    tBaseAIScanningFrontEndSupervisor& operator=(const tBaseAIScanningFrontEndSupervisor&) = delete;

    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    nQXHLOG100::tStatus2& status) override;
    // Null or another class: -89000 without location; the copy and the bits stay. A copy that could
    // not store its list or identifier: -50352 without location, the bits stay. With a primitive
    // reserved, the new channel list reaches it at once.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, nQXHLOG100::tStatus2& status) override;
    // Reserves the primitive and configures it; a configuration that fails gives the reservation back.
    void reserve(nQXHLOG100::tStatus2& status) override;
    void unreserve(nQXHLOG100::tStatus2& status) override;
    // The output block is not used.
    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status) override;
    // Nothing blocks.
    void cancel(nQXHLOG100::tStatus2& status) override;
    void abort(nQXHLOG100::tStatus2& status) override;

    nQXLOWT100::tSupervisorState getState() const { return tracker_.peekState(); }
    std::uint32_t getParticipation() const { return tracker_.getFlags(); }
    tPrimitive* getPrimitive() const { return reserver_.getPrimitive(); }
    const tAIScanningFrontEndSettings& getSettings() const { return settings_; }

private:
    // The two commands, over the reserved primitive.
    struct tCommands {
        tBaseAIScanningFrontEndSupervisor* self;
        bool isCommand(std::uint32_t code) const { return code == kSetChannelRange || code == kSetChannelTerminals; }
        void run(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status);
    };
    // The front end's commit takes the mode word the supervisors pass as 1.
    struct tActions {
        static void run(tPrimitive& primitive, nQXLOWT100::tSupervisorAction action, nQXHLOG100::tStatus2& status);
    };

    // The channel list of the copy, checked, to the primitive.
    void configure(tPrimitive& primitive, nQXHLOG100::tStatus2& status);

    nQXVEN100::iSupervisorOwner* owner_;
    tAIScanningFrontEndSettings settings_;
    tReserver reserver_;
};

}  // namespace nQXVEXOR100
