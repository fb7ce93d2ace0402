// The supervisor of a task's AO banks on the Tarvel boards: one entry of its settings per bank.
// Reserve takes every bank out of the pool registered for its entry and configures it; commit and
// uncommit fan out to every bank (a failed commit uncommits those before it). Command 259 maps the
// banks' status-push memory into the calling process and answers its address there (one 64-bit
// value); command 260 removes that mapping when the calling process holds it. The mapping lives with
// the supervisor, not with the reservation: unreserve leaves it, destruction ends it.
#pragma once

#include "broker/brokerClass.h"
#include "qxkdx3/tKDX3UserMemoryHandle.h"
#include "source/qxkavp/tarvel/tAOBankPrimitive.h"
#include "source/qxkavr/ao/tEntryReserversSupervisor.h"
#include "source/qxkavr/tarvel/tAOBankSettings.h"

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iPrimitiveSupervisor.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tAOBankSupervisor : public tEntryReserversSupervisor<tAOBankSupervisor, nQXVEN100::iPrimitiveSupervisor,
                                                           tAOBankSettings, nQXVEXOP100::tAOBankPrimitive> {
    QX_BROKER_CLASS(tAOBankSupervisor, ::nQXVEN100::iPrimitiveSupervisor)

public:
    static constexpr std::uint32_t kMapStatusPushMemory = 259;
    static constexpr std::uint32_t kUnmapStatusPushMemory = 260;
    // Report lines of the source "qxkavr/tarvel/tAOBankSupervisor".
    static constexpr std::uint32_t kArrayLine = 93;
    static constexpr std::uint32_t kEntryCountLine = 131;
    static constexpr std::uint32_t kNoBankLine = 225;
    static constexpr std::uint32_t kUnsupportedLine = 267;
    static const tReservers::tReports kReports;
    static const nQXLOWT100::tControlSource kControlSource;

    tAOBankSupervisor();
    // Ends a user mapping still in place; releases no bank: unreserve comes first.
    ~tAOBankSupervisor() override = default;
    tAOBankSupervisor(const tAOBankSupervisor&) = delete;
    tAOBankSupervisor& operator=(const tAOBankSupervisor&) = delete;

    // The first entry's bank, null while none is reserved.
    tPrimitive* getBankPrimitive() const { return reservers_.primitiveAt(0); }

private:
    friend class tEntryReserversSupervisor<tAOBankSupervisor, nQXVEN100::iPrimitiveSupervisor, tAOBankSettings,
                                           nQXVEXOP100::tAOBankPrimitive>;

    struct tCommands {
        tAOBankSupervisor* self;
        bool isCommand(std::uint32_t code) const {
            return code == kMapStatusPushMemory || code == kUnmapStatusPushMemory;
        }
        void run(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 tStatus2& status);
    };
    void mapToUser(nQXVEN100::iControlParameterBlock* out, tStatus2& status);
    // The mapping's lock, which the constructor (without a status) could not report.
    void checkConstructed(tStatus2& status) { userMemory_.checkConstructed(status); }
    static std::uint32_t prepareReserve(tStatus2&) { return 0; }
    static void abandonReserve() {}
    static void takeReserved(std::uint32_t, tStatus2&) {}
    void forgetReserved() { reservers_.forget(); }
    static void cancelPrimitive(tPrimitive& bank, tStatus2& status) { bank.reserved9(status); }

    nQXKDX3100::tKDX3UserMemoryHandle userMemory_;
    // The page list handed to the user memory; handed again only when it changes, since the handle
    // refuses a new one while mapped.
    nQXKDX3100::tKDX3PageList* givenPages_;
};

}  // namespace nQXVEXOR100
