/*
 * Turns the platform's load and unload events into counted runs of the static initialisers and the
 * exit list. Event 0 counts a load, takes the status the initialisers left in gInitialiserFailure
 * and gives the count back when that status is negative. Event 1 drops one count, and the last one
 * runs the exit list.
 */
#include "yqMain/yqMain.h"

#include "yqMain/exitList.h"

#include "qxquarl/status/tMergeRule.h"

namespace {

std::int32_t gLoadCount = 0;
std::int32_t gInitialiserFailure = 0;
const tInitialiser* gExtraInitialisers = nullptr;
std::size_t gExtraInitialiserCount = 0;

}  // namespace

std::int32_t yqMain(std::int32_t event) {
    std::int32_t status = 0;
    switch (event) {
    case 0:
        runStaticConstructors();
        status = gInitialiserFailure;
        // Cleared once taken, so a later load that finds the module loaded and runs no
        // initialisers does not report it again.
        gInitialiserFailure = 0;
        moduleStartHook(status);
        if (status < 0) runExitHandlers();
        return status;
    case 1: runExitHandlers(); return 0;
    default: return 0;
    }
}

void runStaticConstructors() {
    const std::int32_t loads = gLoadCount;
    // Raised before the initialisers run, so a load made from inside one returns at once.
    gLoadCount = loads + 1;
    if (loads != 0) return;
    gInitialiserFailure = 0;
    // The markers in the first and the last slot are never called.
    for (std::size_t slot = kStaticInitialiserSlots - 1; --slot > 0;) kStaticInitialiserList[slot]();
    for (std::size_t i = gExtraInitialiserCount; i-- > 0;) gExtraInitialisers[i]();
}

void runExitHandlers() {
    if (gLoadCount == 0) return;
    if (--gLoadCount != 0) return;
    runExitList(moduleExitList());
}

void moduleStartHook(std::int32_t&) {}

void reportInitialiserFailure(std::int32_t code) {
    if (code < 0 && nQXQuarl000::mayStoreCode(gInitialiserFailure, code)) gInitialiserFailure = code;
}

std::int32_t moduleLoadCount() { return gLoadCount; }

void setExtraStaticInitialisers(const tInitialiser* list, std::size_t count) {
    // A null list or a zero count clears both fields, so the load loop never indexes a null list.
    gExtraInitialisers = count != 0 ? list : nullptr;
    gExtraInitialiserCount = list != nullptr ? count : 0;
}
