// A trace scope over the status library's trace object: an opening line "... {" that opens a
// nesting level when the scope begins, and a closing line "} ..." that closes it when it ends.
#pragma once

#include "qxquarl/status/tStatusConstRef.h"

#include <cstdint>

namespace nQXQuarl000 {

class tTraceScope {
public:
    // text, object and status are optional (null, null, an unbound handle); a status is read again
    // for the closing line.
    tTraceScope(const char* component, std::uint32_t line, const char* file, const char* level, const char* text,
                const void* object, tStatusConstRef status);
    ~tTraceScope();
    tTraceScope(const tTraceScope&) = delete;
    tTraceScope& operator=(const tTraceScope&) = delete;

private:
    const char* component_;
    std::uint32_t line_;
    const char* file_;
    const char* level_;
    const char* text_;
    tStatusConstRef status_;
};

}  // namespace nQXQuarl000
