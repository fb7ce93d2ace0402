// The routable of an input timing engine: each route stores a source in the engine's routing record,
// which the controller programs at its own commit (the routable's commit does nothing).
#pragma once

#include "source/qxkavp/kdx3/input/iInputRoutingControllerPrimitive.h"
#include "source/qxkavr/kdx3/tEachPairRoutable.h"

namespace nQXVEXOR100 {

class tInputRoutable final : public tEachPairRoutable {
public:
    // The controller's routing face may be null (the board has no such engine): connect then reports.
    explicit tInputRoutable(nQXVEXOP100::iInputRoutingControllerPrimitive* controller) : controller_(controller) {}

    void connect(std::uint32_t code, std::uint32_t source, tStatus2& status) override;

private:
    nQXVEXOP100::iInputRoutingControllerPrimitive* controller_;
};

}  // namespace nQXVEXOR100
