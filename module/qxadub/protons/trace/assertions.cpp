/*
 * Writes a failed assertion as one line on the module-wide trace and, as a separate call, halts in
 * the debug print layer.
 */
#include "qxadub/protons/trace/assertions.h"

#include "qxadub/protons/trace/tTrace.h"
#include "qxsdbg/qxsdbg.h"

#include <qx/wep/wepRuntime.h>

namespace nQXVEXOR100::nQXADUB000 {
namespace {
constexpr char kDefault[] = "default";
constexpr char kWarning[] = "warning";
}  // namespace

void reportAssertion(const char* level, const char* component, std::uint32_t version, std::uint32_t line,
                     const char* file, const char* message) {
    tTrace* trace = getModuleTrace();
    if (trace == nullptr) return;
    // The comparisons below therefore never receive a null level.
    if (level == nullptr) level = kDefault;
    trace->startLine(component, version, line, file, kAssertionLevelNumber, tTrace::kPlainLine);
    if (nQXWEP250_strCmp(level, kDefault) == 0) trace->write("ASSERTION FAILED: ");
    else if (nQXWEP250_strCmp(level, kWarning) == 0) trace->write("ASSERTION WARNING: ");
    else trace->write("ASSERTION FAILED (").write(level).write("): ");
    // endl also gives back the trace mutex if startLine took it.
    trace->write(message).endl();
}

void debugBreak(const char* level) {
    // A null level halts, just as "default" does.
    if (level != nullptr && nQXWEP250_strCmp(level, kWarning) == 0) return;
    qxsdbg_halt(nullptr, "ADUB debug break");
}

}  // namespace nQXVEXOR100::nQXADUB000
