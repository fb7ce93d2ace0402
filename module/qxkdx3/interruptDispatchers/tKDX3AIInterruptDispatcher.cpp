#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptDispatcher.h"

namespace nQXKDX3100 {
namespace {

// The block's own sources, held and visited in this order after the in-timer part's.
constexpr std::uint32_t kSources[] = {8, 13, 15};

}  // namespace

tKDX3AIInterruptDispatcher::tKDX3AIInterruptDispatcher(tAI* map, nQXHLOG100::tStatus2& status)
    : tKDX3InputGroupInterruptDispatcher(map, kSources, status) {}

}  // namespace nQXKDX3100
