// What the input single-point controller calls when the pushed word carries error bits: the owning
// primitive decides what to report.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class iInputHWTSPErrorResolver {
public:
    // pushedWord: the group's data word; counter: one of the controller's 24-bit counter values;
    // ringRecords: the records of its ring.
    virtual void resolveError(std::uint32_t pushedWord, std::uint32_t counter, std::uint32_t ringRecords,
                              nQXHLOG100::tStatus2& status) = 0;

protected:
    iInputHWTSPErrorResolver() = default;
    virtual ~iInputHWTSPErrorResolver() = default;
};

}  // namespace nQXKDX3100
