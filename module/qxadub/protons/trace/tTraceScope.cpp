/*
 * Brackets a scope in the trace: the constructor writes a line ending in "{" and the destructor
 * one starting with "}", both with the same component, line, file and level. The opening kind
 * raises the nesting and the closing kind lowers it, so scopes must end in reverse order of their
 * start for the levels to pair up.
 */
#include "qxadub/protons/trace/tTraceScope.h"

#include "objects/codegen/qxvexor/version.h"

namespace nQXVEXOR100::nQXADUB000 {

// The component, file and text pointers are stored without a copy, so the strings must outlive the
// scope.
tTraceScope::tTraceScope(tTrace* trace, const char* component, std::uint32_t line, const char* file,
                         std::uint32_t level, const char* text, const void* object,
                         nQXQuarl000::tStatusConstRef status)
    : trace_(trace), component_(component), line_(line), file_(file), level_(level), text_(text), status_(status) {
    if (trace_ == nullptr) return;
    trace_->startLine(component_, kCurrentVersion.getWord(), line_, file_, level_, tTrace::kOpeningLine);
    if (text_ != nullptr) trace_->write(text_).write("; ");
    if (object != nullptr)
        trace_->write("this=")
            .write(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object)), 16)
            .write("; ");
    if (status_.isBound()) trace_->write("tStatus code=").write(status_.getCode()).write(' ');
    trace_->write('{').endl();
}

tTraceScope::~tTraceScope() {
    if (trace_ == nullptr) return;
    trace_->startLine(component_, kCurrentVersion.getWord(), line_, file_, level_, tTrace::kClosingLine);
    trace_->write("} ");
    if (status_.isBound()) trace_->write("tStatus code=").write(status_.getCode()).write("; ");
    if (text_ != nullptr) trace_->write(text_);
    trace_->endl();
}

}  // namespace nQXVEXOR100::nQXADUB000
