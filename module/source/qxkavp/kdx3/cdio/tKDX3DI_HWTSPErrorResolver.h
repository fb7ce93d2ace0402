// The error flags that the digital-input block pushes with each correlated single-point sample, as
// codes: an overrun, or a point that was lost.
#pragma once

#include "qxkdx3/iInputHWTSPErrorResolver.h"

namespace nQXVEXOP100 {

class tKDX3DI_HWTSPErrorResolver : public nQXKDX3100::iInputHWTSPErrorResolver {
public:
    static constexpr std::uint32_t kOverrunBit = 0x2000000;
    static constexpr std::uint32_t kDataLostBit = 0x1000000;

    tKDX3DI_HWTSPErrorResolver() = default;
    ~tKDX3DI_HWTSPErrorResolver() override = default;

    // The first flag set, in the order overrun (-200715), lost point (-200714); nothing otherwise.
    void resolveError(std::uint32_t pushedWord, std::uint32_t counter, std::uint32_t ringRecords,
                      nQXHLOG100::tStatus2& status) override;
};

}  // namespace nQXVEXOP100
