// The supervisor of a task's software-timed analog output: it creates the transfer primitive through
// the factory its settings name (only one of the analog-output transfer factories), links to the
// task's DAC supervisor and, when the settings name one, to its AO bank supervisor, and hands the
// transfer their multi-DAC container and bank at link resources. The stream library writes through
// the transfer as the task's output stream. Stop raises one software is-done event (unless the
// settings suppress done events); commit and uncommit go to the transfer and take part only once
// settings with a bank key were given.
#pragma once

#include "broker/brokerClass.h"
#include "qxlowt/tMultiLinker.h"
#include "qxlowt/tSingularLinker.h"
#include "qxlowt/tSingularVUXEnabledCreator.h"
#include "qxlowt/tLadderSupervisor.h"
#include "source/qxkavr/ao/iAOImmedTransferPrimitive.h"
#include "source/qxkavr/ao/iAOImmedTransferPrimitiveFactory.h"
#include "source/qxkavr/ao/iAO_DACSupervisor.h"
#include "source/qxkavr/settings/tAOImmedTransferSettings.h"
#include "source/qxkavr/tarvel/tAOBankSupervisor.h"

#include <qx/boft/iOutputStreamPrimitiveSupervisor.h>
#include <qx/ven/iSoftwareEventSink.h>
#include <qx/ven/iSupervisorOwner.h>

#include <cstdint>

namespace nQXLOWT100 {

template <>
struct tLinkBinding<nQXVEXOR100::iAOImmedTransferPrimitive, nQXVEXOR100::iAO_DACSupervisor,
                    nQXVEXOP100::tMultiAO_DACPrimitive> {
    static nQXVEXOP100::tMultiAO_DACPrimitive* peerPrimitiveOf(nQXVEXOR100::iAO_DACSupervisor& peer,
                                                               nQXHLOG100::tStatus2& status) {
        return peer.getMultiDACPrimitive(status);
    }
    static void hand(nQXVEXOR100::iAOImmedTransferPrimitive& own, nQXVEXOP100::tMultiAO_DACPrimitive* dacs,
                     nQXHLOG100::tStatus2& status) {
        own.setMultiDACPrimitive(dacs, status);
    }
};

template <>
struct tLinkBinding<nQXVEXOR100::iAOImmedTransferPrimitive, nQXVEXOR100::tAOBankSupervisor,
                    nQXVEXOP100::tAOBankPrimitive> {
    static nQXVEXOP100::tAOBankPrimitive* peerPrimitiveOf(nQXVEXOR100::tAOBankSupervisor& peer,
                                                          nQXHLOG100::tStatus2&) {
        return peer.getBankPrimitive();
    }
    static void hand(nQXVEXOR100::iAOImmedTransferPrimitive& own, nQXVEXOP100::tAOBankPrimitive* bank,
                     nQXHLOG100::tStatus2& status) {
        own.setAOBankPrimitive(bank, status);
    }
};

}  // namespace nQXLOWT100

namespace nQXVEXOR100 {

class tAOImmedTransferSupervisor
    : public nQXLOWT100::tLadderSupervisor<nQXBOFT100::iOutputStreamPrimitiveSupervisor> {
    QX_BROKER_CLASS(tAOImmedTransferSupervisor, ::nQXBOFT100::iOutputStreamPrimitiveSupervisor)

public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tCreator =
        nQXLOWT100::tSingularVUXEnabledCreator<iAOImmedTransferPrimitive, iAOImmedTransferPrimitiveFactory>;
    using tDACLinker =
        nQXLOWT100::tSingularLinker<iAOImmedTransferPrimitive, iAO_DACSupervisor, nQXVEXOP100::tMultiAO_DACPrimitive>;
    using tBankLinker =
        nQXLOWT100::tSingularLinker<iAOImmedTransferPrimitive, tAOBankSupervisor, nQXVEXOP100::tAOBankPrimitive>;

    // Report lines of the source "qxkavr/aoRefactor/tAOImmedTransferSupervisor".
    static constexpr std::uint32_t kNoSinkLine = 271;
    static constexpr std::uint32_t kUnsupportedLine = 313;
    static constexpr std::uint32_t kNoBank = 0xFFFFFFFF;

    tAOImmedTransferSupervisor();
    // Gives nothing back: unreserve and unlink come first.
    ~tAOImmedTransferSupervisor() override = default;
    tAOImmedTransferSupervisor(const tAOImmedTransferSupervisor&) = delete;
    tAOImmedTransferSupervisor& operator=(const tAOImmedTransferSupervisor&) = delete;

    // Looks the event sink up (-89000, sink null, when the owner has none).
    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    tStatus2& status) override;
    // Null or another class: -89000 without location, nothing changes.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) override;
    void link(nQXVEN100::iPrimitiveSupervisorMap& map, tStatus2& status) override;
    // Acquires the sink (once, unless done events are suppressed or there is none), then creates the
    // factory and the primitive; a failure gives back what this call took.
    void reserve(tStatus2& status) override;
    // Destroys primitive and factory and releases the sink only when reserve acquired it.
    void unreserve(tStatus2& status) override;
    // Stop raises the is-done event. Any other code is first checked for participation: one that
    // takes no part is -50256 at the supervisor's line and reaches no transfer; commit and uncommit
    // that take part go to the transfer (-50004 without one).
    void control(std::uint32_t action, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 tStatus2& status) override;
    void cancel(tStatus2& status) override;
    // Only moves the state: no stop, disarm or uncommit runs, no event is raised.
    void abort(tStatus2& status) override;
    nQXBOFT100::iOutputStream* getStreamPrimitive(tStatus2& status) override;

    iAOImmedTransferPrimitive* getPrimitive() const { return creator_.getPrimitive(); }
    nQXLOWT100::tSupervisorState getState() const { return tracker_.peekState(); }
    std::uint32_t getParticipation() const { return tracker_.getFlags(); }
    const tAOImmedTransferSettings& getSettings() const { return settings_; }
    bool holdsSink() const { return sinkAcquired_; }
    const tDACLinker& getDACLinker() const { return dacLinker_; }
    const tBankLinker& getBankLinker() const { return bankLinker_; }

private:
    bool doneEventsSuppressed() const { return suppression_ != 0; }

    nQXVEN100::iSupervisorOwner* owner_;
    tAOImmedTransferSettings settings_;
    tDACLinker dacLinker_;
    tBankLinker bankLinker_;
    nQXLOWT100::tMultiLinker multiLinker_;
    tCreator creator_;
    nQXVEN110::iSoftwareEventSink* sink_;
    std::uint32_t suppression_;
    bool bankConfigured_;
    bool sinkAcquired_;
};

}  // namespace nQXVEXOR100
