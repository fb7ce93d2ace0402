// What the static port tells the engine that drives its correlated-output lines: the lines it now
// owns, each time the port's line masks are programmed. The correlated-output timing controller
// implements it next to its output timing controller face.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iCorrelatedOutputLineOwner {
public:
    virtual void setCorrelatedOutputLines(std::uint32_t lines, nQXHLOG100::tStatus2& status) = 0;

protected:
    virtual ~iCorrelatedOutputLineOwner() = default;
};

}  // namespace nQXVEXOP100
