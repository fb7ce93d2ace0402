#include "qxadub/protons/trace/tConsoleTraceDestination.h"

#include "qxadub/quarks/strings.h"
#include "qxsdbg/qxsdbg.h"
#include "yqMain/exitList.h"
#include "yqMain/yqMain.h"

#include <new>

namespace nQXVEXOR100::nQXADUB000 {
namespace {

constexpr char kDescription[] = " --destination adub";
constexpr std::int32_t kOutOfMemory = -50352;

// Static storage without a constructor: the object lives only between its initialiser and teardown.
alignas(tConsoleTraceDestination) unsigned char gStorage[sizeof(tConsoleTraceDestination)];
tConsoleTraceDestination* gConsole = nullptr;

void destroyConsoleTraceDestination(void*) {
    gConsole->~tConsoleTraceDestination();
    gConsole = nullptr;
}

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

tConsoleTraceDestination* getConsoleTraceDestination() { return gConsole; }

}  // namespace nQXVEXOR100::nQXADUB000

void initialiseConsoleTraceDestination() {
    using namespace nQXVEXOR100::nQXADUB000;
    auto* console = ::new (gStorage) tConsoleTraceDestination();
    if (registerExitHandler(&destroyConsoleTraceDestination, nullptr, moduleExitList()) != 0) {
        console->~tConsoleTraceDestination();
        reportInitialiserFailure(kOutOfMemory);
        return;
    }
    gConsole = console;
}
