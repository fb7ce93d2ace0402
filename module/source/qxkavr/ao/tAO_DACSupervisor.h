// The supervisor of a task's analog-output DACs: one entry of its settings per DAC, in the order of
// the DACs' values in a transfer. Reserve takes every DAC out of the pool registered for its entry and
// builds the multi-DAC container over them, which the immediate-transfer supervisor takes at its link
// resources; each DAC gets its entry's configuration. Commit and uncommit fan out to every DAC (a
// failed commit uncommits those before it); commands 257 and 258 set and clear the block's reference-
// ground bit through the first DAC (one bit for the whole block) and leave the state where it is.
#pragma once

#include "broker/brokerClass.h"
#include "qxlowt/tAutoController.h"
#include "qxlowt/tLadderSupervisor.h"
#include "source/qxkavp/aoRefactor/iAO_DACPrimitive.h"
#include "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive.h"
#include "source/qxkavr/ao/iAO_DACSupervisor.h"
#include "source/qxkavr/ao/tEntryReservers.h"
#include "source/qxkavr/aoRefactor/tAORefactorDACSettings.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tAO_DACSupervisor : public nQXLOWT100::tLadderSupervisor<iAO_DACSupervisor> {
    QX_BROKER_CLASS(tAO_DACSupervisor, ::nQXVEXOR100::iAO_DACSupervisor)

public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tPrimitive = nQXVEXOP100::iAO_DACPrimitive;
    using tPool = tSingularResourcePool<tPrimitive*>;
    using tReservers = tEntryReservers<tAORefactorDACSettings, tPrimitive, tPool>;

    // Commands: the reference-ground bit set (257) and cleared (258).
    static constexpr std::uint32_t kSetRefGround = 257;
    static constexpr std::uint32_t kClearRefGround = 258;
    // Report lines of the source "qxkavr/aoRefactor/tAO_DACSupervisor".
    static constexpr std::uint32_t kArrayLine = 87;
    static constexpr std::uint32_t kEntryCountLine = 120;
    static constexpr std::uint32_t kNoDACLine = 246;
    static constexpr std::uint32_t kUnsupportedLine = 273;

    // The broker's factory and delete function of the class.
    static nQXVUX100::tObject* create(std::int32_t& status);
    static std::int32_t destroyInstance(nQXVUX100::tObject* object, std::int32_t& status);

    tAO_DACSupervisor();
    // Releases nothing: unreserve comes first (it also destroys the multi-DAC container).
    ~tAO_DACSupervisor() override;
    tAO_DACSupervisor(const tAO_DACSupervisor&) = delete;
    tAO_DACSupervisor& operator=(const tAO_DACSupervisor&) = delete;

    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    tStatus2& status) override;
    // Null or another class: -89000 without location and nothing changes; so does a copy that fails
    // validation. While reserved, another entry count or identifier is -50150 and changes nothing;
    // otherwise the reserved DACs get their new configurations at once.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) override;
    // Every DAC or none: a failure releases those taken and leaves no container.
    void reserve(tStatus2& status) override;
    void unreserve(tStatus2& status) override;
    // Without entries or a reserved first DAC: -50004 and the state stays.
    void control(std::uint32_t action, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 tStatus2& status) override;
    void cancel(tStatus2& status) override;
    nQXVEXOP100::tMultiAO_DACPrimitive* getMultiDACPrimitive(tStatus2& status) override;

    nQXLOWT100::tSupervisorState getState() const { return tracker_.peekState(); }
    const tAORefactorDACSettings& getSettings() const { return reservers_.settings(); }
    tPrimitive* getDAC(std::uint32_t index) const { return reservers_.primitiveAt(index); }

private:
    struct tCommands {
        tAO_DACSupervisor* self;
        bool isCommand(std::uint32_t code) const { return code == kSetRefGround || code == kClearRefGround; }
        void run(std::uint32_t code, nQXVEN100::iControlParameterBlock*, nQXVEN100::iControlParameterBlock*,
                 tStatus2& status);
    };
    void destroyMulti();

    nQXVEN100::iSupervisorOwner* owner_;
    tReservers reservers_;
    nQXVEXOP100::tMultiAO_DACPrimitive* multi_;  // owned; its DACs are not
};

}  // namespace nQXVEXOR100
