// The routable of an output timing engine: routes fill its own eight-word record, handed to the
// controller as its terminal selections at commit (every pair each time).
#pragma once

#include "source/qxkavp/kdx3/output/iOutputTimingControllerPrimitive.h"
#include "source/qxkavr/kdx3/tEachPairRoutable.h"
#include "source/qxkavr/settings/tKDX3CDIOImmedDigConfig.h"

namespace nQXVEXOR100 {

class tOutputRoutable final : public tEachPairRoutable {
public:
    explicit tOutputRoutable(nQXVEXOP100::iOutputTimingControllerPrimitive* controller) : controller_(controller) {}

    void connect(std::uint32_t code, std::uint32_t source, tStatus2& status) override;
    // Without a controller: -50004 (the record has nowhere to go).
    void commit(tStatus2& status) override;

    const tKDX3CDIOImmedDigConfig& record() const { return record_; }

private:
    nQXVEXOP100::iOutputTimingControllerPrimitive* controller_;
    tKDX3CDIOImmedDigConfig record_;
};

}  // namespace nQXVEXOR100
