// qxvexork-sim: loads the module through the platform as the kernel would, shows what the load
// built, unloads it again and shows what is left.
#include "yqMain/exitList.h"
#include "yqMain/moduleEntry.h"
#include "yqMain/yqMain.h"

#include <qx/bench/broker.h>
#include <qx/bench/modules.h>
#include <qx/bench/testbench.h>

#include <cstdio>

namespace {

void showLoadedState() {
    const auto classes = qxbench::registeredClassNames();
    std::printf("  registered modules: %zu, load count %d\n", qxbench::registeredModules().size(),
                static_cast<int>(moduleLoadCount()));
    std::printf("  broker classes registered: %zu\n", classes.size());
    for (const auto& name : classes) std::printf("    %s\n", name.c_str());
    std::printf("  exit-list depth: %zu\n", exitListDepth());
    std::printf("  live allocations: %lld\n", static_cast<long long>(qxbench::liveAllocations()));
}

}  // namespace

int main() {
    const long long liveAtStart = qxbench::liveAllocations();
    qxbench::setModuleEventEcho(true);

    std::printf("qxvexork-sim: loading the module\n");
    const int loaded = nQXDUB100_cwepcbInitModule(nullptr, nullptr);
    std::printf("  init entry returned %d\n", loaded);
    if (loaded != 0) return 1;
    showLoadedState();

    std::printf("qxvexork-sim: unloading the module\n");
    nQXDUB100_cwepcbCleanupModule();
    showLoadedState();

    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("qxvexork-sim: %lld allocation(s) left after unload%s\n", left, left == 0 ? " (nothing leaked)" : "");
    const auto failures = qxbench::takeFailures();
    for (const auto& text : failures) std::printf("platform failure: %s\n", text.c_str());
    return left == 0 && failures.empty() ? 0 : 1;
}
