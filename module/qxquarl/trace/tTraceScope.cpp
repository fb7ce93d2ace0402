/*
 * Writes a pair of trace lines around the lifetime of an object, under the same level, component,
 * file and line. Only the pointers and the status handle are kept, so the texts and the status
 * must outlive the scope.
 */
#include "qxquarl/trace/tTraceScope.h"

#include <qx/hlog/tTrace.h>

#include <cinttypes>

namespace nQXQuarl000 {

tTraceScope::tTraceScope(const char* component, std::uint32_t line, const char* file, const char* level,
                         const char* text, const void* object, tStatusConstRef status)
    : component_(component), line_(line), file_(file), level_(level), text_(text), status_(status) {
    nQXHLOG100::tTrace& trace = nQXHLOG100::tTrace::getInstance();
    trace.startLine(level_, component_, file_, line_, nQXHLOG100::kTraceLineOpen);
    if (text_ != nullptr) trace.putf("%s; ", text_);
    if (object != nullptr) trace.putf("this=%" PRIXPTR "; ", reinterpret_cast<std::uintptr_t>(object));
    if (status_.isBound()) trace.putf("tStatus code=%d ", status_.getCode());
    trace.putf("{").endl();
}

tTraceScope::~tTraceScope() {
    nQXHLOG100::tTrace& trace = nQXHLOG100::tTrace::getInstance();
    trace.startLine(level_, component_, file_, line_, nQXHLOG100::kTraceLineClose);
    trace.putf("} ");
    // Read afresh here: a status of 0 at the opening that was set to -5 inside the scope prints
    // code=-5.
    if (status_.isBound()) trace.putf("tStatus code=%d; ", status_.getCode());
    if (text_ != nullptr) trace.putf("%s", text_);
    trace.endl();
}

}  // namespace nQXQuarl000
