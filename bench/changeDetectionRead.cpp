// Cost of a spin-mode change-detection read of one sample (the read's time-out timers, one poll of
// the change status that finds bit 0, the sample taken from its source, the acknowledge and the
// change-error check) against a plain status read, sample copy and acknowledge, and against the
// same with the change-error check's second status read, which the read's protocol makes after each
// acknowledge. Every side copies the sample as the source does: as many bytes as asked for, a count
// known only at run time. All run over a simulated device's register space, plain host memory,
// whose change status always shows a change.
#include "goalReport.h"

#include "qxkdx3/tDI.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3DIHelper.h"
#include "source/qxkavp/kdx3/dio/tDrevokKDX3ChangeDetectionPrimitive.h"

#include <qx/bench/testbench.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr std::uint32_t kChangeStatus = 0x10;
constexpr std::uint32_t kChangeIRQ = 0x24;
constexpr std::uint32_t kWord = 0x12345678;

// The copy of a sample from its source: size bytes, as many as the read asks for, which the source
// learns only at run time (the primitive's sample size from its settings). The source and the
// baselines make it alike, so that neither side gets a copy of a size the compiler knows.
inline void copySample(void* destination, std::uint32_t offset, const std::uint32_t& word, std::uint32_t size) {
    std::memcpy(static_cast<std::uint8_t*>(destination) + offset, &word, size);
}

// The port word as the resource layer's source hands it over.
class tWordSource : public nQXVEXOP100::iChangeSampleSource {
public:
    void readSample(std::uint32_t offset, void* destination, std::uint32_t size, std::uint32_t, std::uint32_t* count,
                    nQXHLOG100::tStatus2&) override {
        copySample(destination, offset, word, size);
        *count = size;
    }
    std::uint32_t word = kWord;
};

// The sample size the baselines copy, hidden from the compiler as the read's is from the source.
std::uint32_t sampleSize() {
    std::uint32_t size = sizeof(std::uint32_t);
    benchmark::DoNotOptimize(size);
    return size;
}

// The DI block's window with its map and helper, and the primitive committed and started in spin mode.
struct tBlock {
    alignas(8) std::uint8_t memory[0x80] = {};
    std::uint64_t region = qxbench::registerRegion(memory, sizeof memory, nullptr, "bench DI block");
    nQXKDX3100::tDrevokKDX3BusAccessor accessor{memory, sizeof memory, 0x04, nullptr};
    nQXHLOG100::tStatus2 status;
    nQXKDX3100::tDI map{&accessor, &status};
    nQXKDX3100::tKDX3DIHelper helper{&map};
    tWordSource source;
    std::optional<nQXVEXOP100::tDrevokKDX3ChangeDetectionPrimitive> primitive;
    tBlock() {
        primitive.emplace(&helper, nullptr, status);
        nQXVEXOR100::tKDX3ChangeDetectionConfig config;
        config.waitMode = 1;
        config.risingEdgeLines = 0x1;
        config.changeSampleSize = 4;
        primitive->setSettings(config, status);
        primitive->setSampleSource(&source, status);
        primitive->commit(status);
        primitive->start(status);
        const std::uint32_t changed = 1;
        std::memcpy(memory + kChangeStatus, &changed, sizeof changed);
    }
    ~tBlock() {
        primitive.reset();
        qxbench::unregisterRegion(region);
    }
};

void BM_ChangeDetectionSpinRead(benchmark::State& state) {
    tBlock block;
    nQXBOFT100::iInputStream* stream = &*block.primitive;
    benchmark::DoNotOptimize(stream);
    nQXHLOG100::tStatus2 status;
    std::uint32_t sample = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stream->read(1, 100, &sample, nullptr, nullptr, status));
        benchmark::DoNotOptimize(sample);
    }
    if (status.isFatal() || block.status.isFatal() || sample != kWord) state.SkipWithError("status");
}
BENCHMARK(BM_ChangeDetectionSpinRead);

void BM_StatusReadCopyAcknowledge(benchmark::State& state) {
    tBlock block;
    nQXKDX3100::iKDX3BusAccessor* accessor = &block.accessor;
    benchmark::DoNotOptimize(accessor);
    nQXHLOG100::tStatus2 status;
    std::uint32_t sample = 0;
    const std::uint32_t size = sampleSize();
    for (auto _ : state) {
        if ((accessor->read32(kChangeStatus, &status) & 1) != 0) {
            copySample(&sample, 0, block.source.word, size);
            accessor->write32(kChangeIRQ, 1, &status);
        }
        benchmark::DoNotOptimize(sample);
    }
    if (status.isFatal() || sample != kWord) state.SkipWithError("status");
}
BENCHMARK(BM_StatusReadCopyAcknowledge);

void BM_StatusReadCopyAcknowledgeCheck(benchmark::State& state) {
    tBlock block;
    nQXKDX3100::iKDX3BusAccessor* accessor = &block.accessor;
    benchmark::DoNotOptimize(accessor);
    nQXHLOG100::tStatus2 status;
    std::uint32_t sample = 0;
    const std::uint32_t size = sampleSize();
    for (auto _ : state) {
        if ((accessor->read32(kChangeStatus, &status) & 1) != 0) {
            copySample(&sample, 0, block.source.word, size);
            accessor->write32(kChangeIRQ, 1, &status);
            if ((accessor->read32(kChangeStatus, &status) & 2) != 0) accessor->write32(kChangeIRQ, 2, &status);
        }
        benchmark::DoNotOptimize(sample);
    }
    if (status.isFatal() || sample != kWord) state.SkipWithError("status");
}
BENCHMARK(BM_StatusReadCopyAcknowledgeCheck);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"spin-mode change-detection read per sample", "BM_ChangeDetectionSpinRead",
          "BM_StatusReadCopyAcknowledgeCheck", 1.3,
          "status read, sample copy of a run-time size, acknowledge, change-error status read"},
         {"the same against a bare status read, copy and acknowledge", "BM_ChangeDetectionSpinRead",
          "BM_StatusReadCopyAcknowledge", 0,
          "status read, sample copy of a run-time size, acknowledge, no error check"}});
}
