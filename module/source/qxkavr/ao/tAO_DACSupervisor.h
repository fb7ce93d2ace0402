// The supervisor of a task's analog-output DACs: one entry of its settings per DAC, in the order of
// the DACs' values in a transfer. Reserve takes every DAC out of the pool registered for its entry and
// builds the multi-DAC container over them, which the immediate-transfer supervisor takes at its link
// resources; each DAC gets its entry's configuration. Commit and uncommit fan out to every DAC (a
// failed commit uncommits those before it); commands 257 and 258 set and clear the block's reference-
// ground bit through the first DAC (one bit for the whole block) and leave the state where it is.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/aoRefactor/iAO_DACPrimitive.h"
#include "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive.h"
#include "source/qxkavr/ao/iAO_DACSupervisor.h"
#include "source/qxkavr/ao/tEntryReserversSupervisor.h"
#include "source/qxkavr/aoRefactor/tAORefactorDACSettings.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tAO_DACSupervisor : public tEntryReserversSupervisor<tAO_DACSupervisor, iAO_DACSupervisor,
                                                           tAORefactorDACSettings, nQXVEXOP100::iAO_DACPrimitive> {
    QX_BROKER_CLASS(tAO_DACSupervisor, ::nQXVEXOR100::iAO_DACSupervisor)

public:
    // Commands: the reference-ground bit set (257) and cleared (258).
    static constexpr std::uint32_t kSetRefGround = 257;
    static constexpr std::uint32_t kClearRefGround = 258;
    // Report lines of the source "qxkavr/aoRefactor/tAO_DACSupervisor".
    static constexpr std::uint32_t kArrayLine = 87;
    static constexpr std::uint32_t kEntryCountLine = 120;
    static constexpr std::uint32_t kNoDACLine = 246;
    static constexpr std::uint32_t kUnsupportedLine = 273;
    static const tReservers::tReports kReports;
    static const nQXLOWT100::tControlSource kControlSource;

    // The broker's factory and delete function of the class.
    static nQXVUX100::tObject* create(std::int32_t& status);
    static std::int32_t destroyInstance(nQXVUX100::tObject* object, std::int32_t& status);

    tAO_DACSupervisor();
    // Releases nothing: unreserve comes first (it also destroys the multi-DAC container).
    ~tAO_DACSupervisor() override;
    tAO_DACSupervisor(const tAO_DACSupervisor&) = delete;
    tAO_DACSupervisor& operator=(const tAO_DACSupervisor&) = delete;

    // A failed reserve leaves no container either.
    nQXVEXOP100::tMultiAO_DACPrimitive* getMultiDACPrimitive(tStatus2& status) override;

    tPrimitive* getDAC(std::uint32_t index) const { return reservers_.primitiveAt(index); }

private:
    friend class tEntryReserversSupervisor<tAO_DACSupervisor, iAO_DACSupervisor, tAORefactorDACSettings,
                                           nQXVEXOP100::iAO_DACPrimitive>;

    struct tCommands {
        tAO_DACSupervisor* self;
        bool isCommand(std::uint32_t code) const { return code == kSetRefGround || code == kClearRefGround; }
        void run(std::uint32_t code, nQXVEN100::iControlParameterBlock*, nQXVEN100::iControlParameterBlock*,
                 tStatus2& status);
    };
    void destroyMulti();
    void checkConstructed(tStatus2&) {}
    // The multi-DAC container over as many DACs as there are entries; their count is what it answers.
    std::uint32_t prepareReserve(tStatus2& status);
    void abandonReserve() { destroyMulti(); }
    void takeReserved(std::uint32_t count, tStatus2& status);
    void forgetReserved() { destroyMulti(); }
    static void cancelPrimitive(tPrimitive& dac, tStatus2& status) { dac.cancel(status); }

    nQXVEXOP100::tMultiAO_DACPrimitive* multi_;  // owned; its DACs are not
};

}  // namespace nQXVEXOR100
