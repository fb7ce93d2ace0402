#include "qxadub/protons/trace/tConsoleTraceDestination.h"

#include "qxadub/quarks/strings.h"
#include "qxsdbg/qxsdbg.h"
#include "yqMain/tModuleObject.h"

namespace nQXVEXOR100::nQXADUB000 {
namespace {

constexpr char kDescription[] = " --destination adub";

tModuleObject<tConsoleTraceDestination> gConsole;

}  // namespace

void tConsoleTraceDestination::writeLine(const char* text, bool) { qxsdbg_printf("%s", text != nullptr ? text : ""); }

void tConsoleTraceDestination::write(const char* text, std::uint64_t length) {
    // "%.<length>s": prints no more than length characters of text (a printed line holds no more
    // than the debug print's line anyway).
    if (length > kQxsdbgLineSize) length = kQxsdbgLineSize;
    char format[2 + kFormattedNumberCapacity + 1] = "%.";
    char* end = formatNumber(format + 2, length, 10);
    end[0] = 's';
    end[1] = '\0';
    qxsdbg_printf(format, text != nullptr ? text : "");
}

void tConsoleTraceDestination::describe(char* buffer, std::uint64_t size, std::uint64_t& length) const {
    qxsdbg_copy(buffer, size, kDescription);
    length = sizeof kDescription;
}

tConsoleTraceDestination* getConsoleTraceDestination() { return gConsole.get(); }

}  // namespace nQXVEXOR100::nQXADUB000

void initialiseConsoleTraceDestination() { nQXVEXOR100::nQXADUB000::gConsole.build(); }
