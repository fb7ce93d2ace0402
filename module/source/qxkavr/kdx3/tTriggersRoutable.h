// The routable of the trigger block: a route writes a field of a trigger register. During route
// registration the PFI output-select and direction registers are skipped (the lines belong to their
// supervisors); while the watchdog has expired, routes that would change a guarded PFI line's output
// select are refused.
#pragma once

#include "qxkdx3/tTriggers.gen.h"
#include "source/qxkavr/kdx3/tMapRoutable.h"
#include "source/qxkavr/kdx3/tTriggersRoutableBase.h"

namespace nQXVEXOR100 {

class tTriggersRoutable final : public tMapRoutable<nQXKDX3100::tTriggers>, public tTriggersRoutableBase {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    tTriggersRoutable(nQXKDX3100::tTriggers* map, const nQXVUX100::tGUID& device)
        : tMapRoutable(map), tTriggersRoutableBase(device), refusal_(0) {}

    void connect(std::uint32_t code, std::uint32_t source, tStatus2& status) override;
    // The offsets of the sixteen PFI output-select registers and of the PFI direction register.
    bool isReservedTerminal(std::uint32_t key) const override;

    void setRefusal(std::uint32_t refusal) { refusal_ = refusal; }

private:
    std::uint32_t refusal_;  // kept; nothing reads it
};

}  // namespace nQXVEXOR100
