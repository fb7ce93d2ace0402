// The error flags that the analog-input block pushes with each single-point sample, as codes: a scan
// overrun, an overrun, or a point that was lost.
#pragma once

#include "qxkdx3/iInputHWTSPErrorResolver.h"

namespace nQXVEXOP100 {

class tKDX3AI_HWTSPErrorResolver : public nQXKDX3100::iInputHWTSPErrorResolver {
public:
    static constexpr std::uint32_t kScanOverrunBit = 0x4000000;
    static constexpr std::uint32_t kOverrunBit = 0x2000000;
    static constexpr std::uint32_t kDataLostBit = 0x1000000;

    tKDX3AI_HWTSPErrorResolver() = default;
    ~tKDX3AI_HWTSPErrorResolver() override = default;

    // The first flag set, in the order scan overrun (-201319), overrun (-200019), lost point
    // (-200714); nothing when none is set.
    void resolveError(std::uint32_t pushedWord, std::uint32_t counter, std::uint32_t ringRecords,
                      nQXHLOG100::tStatus2& status) override;
};

}  // namespace nQXVEXOP100
