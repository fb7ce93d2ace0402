#include "source/qxkavr/kdx3/tInTimerChipRoutable.h"

#include "source/qxkavr/kdx3/routingCode.h"

namespace nQXVEXOR100 {

namespace {
constexpr std::uint32_t kHighestId = 21;
}  // namespace

void tInTimerChipRoutable::connect(std::uint32_t code, std::uint32_t source, tStatus2& status) {
    if (status.isFatal() || map_ == nullptr) return;
    const std::uint32_t id = nRoutingCode::registerId(code);
    if (id > kHighestId || id >= nQXKDX3100::tInTimer::kRegisterCount || map_->reg[id] == nullptr) return;
    // The field write reports into the caller's status, so that a route the register cannot take is
    // not counted as made.
    map_->reg[id]->writeField(nRoutingCode::fieldId(code), source, &status, false);
}

}  // namespace nQXVEXOR100
