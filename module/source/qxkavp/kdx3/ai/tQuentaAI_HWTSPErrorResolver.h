// The Quenta and Malvora boards' single-point error flags: the KDX3 analog-input flags, and before
// them a pushed counter that has run further ahead of the consumed one than the ring holds (the
// point the reader wants was overwritten).
#pragma once

#include "source/qxkavp/kdx3/ai/tKDX3AI_HWTSPErrorResolver.h"

namespace nQXVEXOP100 {

class tQuentaAI_HWTSPErrorResolver : public tKDX3AI_HWTSPErrorResolver {
public:
    tQuentaAI_HWTSPErrorResolver() = default;
    ~tQuentaAI_HWTSPErrorResolver() override = default;

    // (counter - pushedWord) modulo 2^24 above ringRecords: -200714; otherwise the KDX3 rule.
    void resolveError(std::uint32_t pushedWord, std::uint32_t counter, std::uint32_t ringRecords,
                      nQXHLOG100::tStatus2& status) override;
};

}  // namespace nQXVEXOP100
