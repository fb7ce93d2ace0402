// A trace scope over the abstraction layer's trace: an opening line "... {" that opens a nesting
// level when the scope begins, and a closing line "} ..." that closes it when the scope ends.
#pragma once

#include "qxadub/protons/trace/tTrace.h"
#include "qxquarl/status/tStatusConstRef.h"

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

class tTraceScope {
public:
    // text, object and status are optional (null, null, an unbound handle); a status is read again
    // for the closing line. A null trace writes nothing.
    tTraceScope(tTrace* trace, const char* component, std::uint32_t line, const char* file, std::uint32_t level,
                const char* text, const void* object, nQXQuarl000::tStatusConstRef status);
    ~tTraceScope();
    tTraceScope(const tTraceScope&) = delete;
    tTraceScope& operator=(const tTraceScope&) = delete;

private:
    tTrace* trace_;
    const char* component_;
    std::uint32_t line_;
    const char* file_;
    std::uint32_t level_;
    const char* text_;
    nQXQuarl000::tStatusConstRef status_;
};

}  // namespace nQXVEXOR100::nQXADUB000
