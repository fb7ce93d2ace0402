// qxvexork-sim: runs the module on the platform's virtual world.
#include <qx/bench/testbench.h>

#include <cstdio>

int main() {
    std::printf("qxvexork-sim: live allocations %lld\n", static_cast<long long>(qxbench::liveAllocations()));
    return 0;
}
