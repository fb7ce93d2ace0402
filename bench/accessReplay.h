// The register accesses that an operation makes, as the platform's access log saw them, made again
// through the kernel layer's raw memory calls on the same registers: what any code that has to make
// those accesses costs at least. And a batch clock for operations that must be set up one by one
// outside the timed region.
#pragma once

#include <qx/bench/testbench.h>
#include <qx/wep/wepMemory.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace qxbenchreplay {

using tAccesses = std::vector<qxbench::tAccess>;

// The accesses operation() makes.
template <typename tOperation> tAccesses accessesOf(tOperation&& operation) {
    qxbench::startAccessLog();
    operation();
    return qxbench::stopAccessLog();
}

// Each read and write again, with the value logged for a write.
inline void replay(const tAccesses& accesses) {
    for (const qxbench::tAccess& access : accesses) {
        void* at = reinterpret_cast<void*>(access.address);
        if (access.kind == qxbench::tAccess::kRead) {
            switch (access.width) {
            case 1: benchmark::DoNotOptimize(nQXWEP100_memoryRead8(at)); break;
            case 2: benchmark::DoNotOptimize(nQXWEP100_memoryRead16(at)); break;
            case 4: benchmark::DoNotOptimize(nQXWEP100_memoryRead32(at)); break;
            default: benchmark::DoNotOptimize(nQXWEP100_memoryRead64(at)); break;
            }
            continue;
        }
        switch (access.width) {
        case 1: nQXWEP100_memoryWrite8(at, static_cast<std::uint8_t>(access.value)); break;
        case 2: nQXWEP100_memoryWrite16(at, static_cast<std::uint16_t>(access.value)); break;
        case 4: nQXWEP100_memoryWrite32(at, static_cast<std::uint32_t>(access.value)); break;
        default: nQXWEP100_memoryWrite64(at, access.value); break;
        }
    }
}

// Manual time a batch benchmark gathers per run: the untimed set-up of each batch costs far more than
// the operations timed.
constexpr double kBatchMinTime = 0.05;

// Times the timed part of each batch of `count` operations and gives the benchmark the time per
// operation (the benchmark uses manual time).
class tBatchClock {
public:
    tBatchClock(benchmark::State& state, std::size_t count) : state_(state), count_(count) {}
    void start() { start_ = std::chrono::steady_clock::now(); }
    void stop() {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
        state_.SetIterationTime(elapsed.count() / static_cast<double>(count_));
    }

private:
    benchmark::State& state_;
    const std::size_t count_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace qxbenchreplay
