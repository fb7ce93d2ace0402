// The routable of an engine the board does not have: routes into it change nothing.
#pragma once

#include <qx/gox/iRoutableResource.h>

namespace nQXVEXOR100 {

class tDummyRoutable final : public nQXGOX210::iRoutableResource {
public:
    void connect(std::uint32_t, std::uint32_t, tStatus2&) override {}
    void connectAll(const nQXGOX210::tRoutePair*, std::uint32_t, tStatus2&) override {}
    void commit(tStatus2&) override {}
};

}  // namespace nQXVEXOR100
