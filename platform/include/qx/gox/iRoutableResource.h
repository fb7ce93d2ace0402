// Routing library: the face of a board block that realises routes. The library calls connect with a
// routing code and a source value from a node-table record for each hop it plans into the block,
// then commit once per block it touched.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXGOX210 {

struct tRoutePair {
    std::uint32_t code;
    std::uint32_t source;
};

class iRoutableResource {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    virtual ~iRoutableResource() = default;
    virtual void connect(std::uint32_t code, std::uint32_t source, tStatus2& status) = 0;
    virtual void connectAll(const tRoutePair* pairs, std::uint32_t count, tStatus2& status) = 0;
    virtual void commit(tStatus2& status) = 0;
};

}  // namespace nQXGOX210
