// The supervisor of a task's AO banks on the Tarvel boards: one entry of its settings per bank.
// Reserve takes every bank out of the pool registered for its entry and configures it; commit and
// uncommit fan out to every bank (a failed commit uncommits those before it). Command 259 maps the
// banks' status-push memory into the calling process and answers its address there (one 64-bit
// value); command 260 removes that mapping when the calling process holds it. The mapping lives with
// the supervisor, not with the reservation: unreserve leaves it, destruction ends it.
#pragma once

#include "broker/brokerClass.h"
#include "qxkdx3/tKDX3UserMemoryHandle.h"
#include "qxlowt/tAutoController.h"
#include "qxlowt/tLadderSupervisor.h"
#include "source/qxkavp/tarvel/tAOBankPrimitive.h"
#include "source/qxkavr/ao/tEntryReservers.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"
#include "source/qxkavr/tarvel/tAOBankSettings.h"

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iPrimitiveSupervisor.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tAOBankSupervisor : public nQXLOWT100::tLadderSupervisor<nQXVEN100::iPrimitiveSupervisor> {
    QX_BROKER_CLASS(tAOBankSupervisor, ::nQXVEN100::iPrimitiveSupervisor)

public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tPrimitive = nQXVEXOP100::tAOBankPrimitive;
    using tPool = tSingularResourcePool<tPrimitive*>;
    using tReservers = tEntryReservers<tAOBankSettings, tPrimitive, tPool>;

    static constexpr std::uint32_t kMapStatusPushMemory = 259;
    static constexpr std::uint32_t kUnmapStatusPushMemory = 260;
    // Report lines of the source "qxkavr/tarvel/tAOBankSupervisor".
    static constexpr std::uint32_t kArrayLine = 93;
    static constexpr std::uint32_t kEntryCountLine = 131;
    static constexpr std::uint32_t kNoBankLine = 225;
    static constexpr std::uint32_t kUnsupportedLine = 267;

    tAOBankSupervisor();
    // Ends a user mapping still in place; releases no bank: unreserve comes first.
    ~tAOBankSupervisor() override = default;
    tAOBankSupervisor(const tAOBankSupervisor&) = delete;
    tAOBankSupervisor& operator=(const tAOBankSupervisor&) = delete;

    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    tStatus2& status) override;
    // As the DAC supervisor's: -89000 for null or another class, nothing changes on a failed copy, and
    // while reserved another entry count or identifier is -50150.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) override;
    void reserve(tStatus2& status) override;
    void unreserve(tStatus2& status) override;
    // Without entries or a reserved first bank: -50004 and the state stays.
    void control(std::uint32_t action, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 tStatus2& status) override;
    void cancel(tStatus2& status) override;

    // The first entry's bank, null while none is reserved.
    tPrimitive* getBankPrimitive() const { return reservers_.primitiveAt(0); }
    nQXLOWT100::tSupervisorState getState() const { return tracker_.peekState(); }
    const tAOBankSettings& getSettings() const { return reservers_.settings(); }

private:
    struct tCommands {
        tAOBankSupervisor* self;
        bool isCommand(std::uint32_t code) const {
            return code == kMapStatusPushMemory || code == kUnmapStatusPushMemory;
        }
        void run(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 tStatus2& status);
    };
    void mapToUser(nQXVEN100::iControlParameterBlock* out, tStatus2& status);

    nQXVEN100::iSupervisorOwner* owner_;
    tReservers reservers_;
    nQXKDX3100::tKDX3UserMemoryHandle userMemory_;
    // The page list handed to the user memory; handed again only when it changes, since the handle
    // refuses a new one while mapped.
    nQXKDX3100::tKDX3PageList* givenPages_;
};

}  // namespace nQXVEXOR100
