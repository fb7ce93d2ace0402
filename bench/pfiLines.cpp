// Cost of a static read and a static write of the PFI lines through the PFI digital primitive (lock
// B, or lock A with the watchdog checks and the latch's half-wise write, and the triggers accessor
// flush) against what any such read or write must do: take and release a lock opened as the
// primitive opens its two, and refresh the PFI input register, or write the PFI output latch and read
// the block's flush register, through the map on the same register file. For reference, both also
// against the bare register access without the lock (and the write without its flush).
#include "goalReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tTriggers.gen.h"
#include "source/qxkavp/kdx3/dio/tKDX3PFIImmedDigPrimitive.h"

#include <qx/bench/testbench.h>
#include <qx/dub/sync.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

namespace {

constexpr std::size_t kWindow = 0x107;
constexpr std::uint32_t kFlush = 0xDC;
const std::uint8_t kGUIDBytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The triggers window with the PFI lines' primitive over it; lines 0-7 outputs.
struct tBoard {
    qxbench::tRegisterFile file{kWindow + 1, "bench triggers window"};
    nQXKDX3100::tDrevokKDX3BusAccessor accessor{file.base(), kWindow, kFlush, nullptr};
    nQXKDX3100::tTriggers triggers{&accessor, nullptr};
    nQXVUX100::tGUID guid{kGUIDBytes};
    nQXHLOG100::tStatus2 status;
    std::optional<nQXVEXOP100::tKDX3PFIImmedDigPrimitive> pfi;
    // Opened with the primitive's lock record, for the baselines.
    iSync* lock = nullptr;

    tBoard() {
        pfi.emplace(&triggers, guid, status);
        pfi->setLineDirection(0x00FF, 1, status);
        std::int32_t code = 0;
        lock = syncOpen(iSync::tParam{1, iSync::kLock, 0, 0, 0}, &code);
    }
    ~tBoard() { syncClose(lock, nullptr); }
};

void BM_PFIReadLines(benchmark::State& state) {
    tBoard board;
    if (board.status.isFatal()) state.SkipWithError("the primitive did not come up");
    std::uint32_t value = 0;
    for (auto _ : state) {
        nQXHLOG100::tStatus2 status;
        benchmark::DoNotOptimize(board.pfi->readLines(0xFFFF, &value, status));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_PFIReadLines);

void BM_PlainPFIInputRead(benchmark::State& state) {
    tBoard board;
    for (auto _ : state) {
        nQXHLOG100::tStatus2 status;
        board.triggers.PFI_DI_Register.refresh(&status);
        benchmark::DoNotOptimize(board.triggers.PFI_DI_Register.shadow);
    }
}
BENCHMARK(BM_PlainPFIInputRead);

// The refresh under the lock, as the primitive takes its read lock.
void BM_LockedPFIInputRead(benchmark::State& state) {
    tBoard board;
    if (board.lock == nullptr) state.SkipWithError("no lock");
    std::int32_t code = 0;
    for (auto _ : state) {
        nQXHLOG100::tStatus2 status;
        if (board.lock->lock(kSyncWaitForever, &code) == 0) continue;
        board.triggers.PFI_DI_Register.refresh(&status);
        board.lock->unlock(&code);
        benchmark::DoNotOptimize(board.triggers.PFI_DI_Register.shadow);
    }
}
BENCHMARK(BM_LockedPFIInputRead);

// Each iteration changes the low half's level, so the latch is written every time.
void BM_PFIWriteLines(benchmark::State& state) {
    tBoard board;
    if (board.status.isFatal()) state.SkipWithError("the primitive did not come up");
    std::uint32_t value = 0;
    for (auto _ : state) {
        nQXHLOG100::tStatus2 status;
        value ^= 0x00A5;
        benchmark::DoNotOptimize(board.pfi->writeLines(0x00FF, value, status));
    }
}
BENCHMARK(BM_PFIWriteLines);

void BM_PlainPFILatchWrite(benchmark::State& state) {
    tBoard board;
    std::uint16_t value = 0;
    for (auto _ : state) {
        nQXHLOG100::tStatus2 status;
        value ^= 0x00A5;
        board.triggers.PFI_DO_Register.setRegister(value, &status);
        board.triggers.PFI_DO_Register.flush(&status, false);
    }
}
BENCHMARK(BM_PlainPFILatchWrite);

// Under the lock, as the primitive takes its write lock: the plain write and the triggers block's
// flush read, which every static write of the PFI latch issues so that the posted write reaches the
// pins.
void BM_LockedPFILatchWriteAndFlush(benchmark::State& state) {
    tBoard board;
    if (board.lock == nullptr) state.SkipWithError("no lock");
    std::int32_t code = 0;
    std::uint16_t value = 0;
    for (auto _ : state) {
        nQXHLOG100::tStatus2 status;
        value ^= 0x00A5;
        if (board.lock->lock(kSyncWaitForever, &code) == 0) continue;
        board.triggers.PFI_DO_Register.setRegister(value, &status);
        board.triggers.PFI_DO_Register.flush(&status, false);
        benchmark::DoNotOptimize(board.accessor.flush());
        board.lock->unlock(&code);
    }
}
BENCHMARK(BM_LockedPFILatchWriteAndFlush);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"PFI readLines", "BM_PFIReadLines", "BM_LockedPFIInputRead", 1.3,
          "a platform lock taken and released around the PFI input register's refresh through the map"},
         {"PFI readLines against the bare read", "BM_PFIReadLines", "BM_PlainPFIInputRead", 0,
          "the PFI input register refreshed through the map"},
         {"PFI writeLines", "BM_PFIWriteLines", "BM_LockedPFILatchWriteAndFlush", 1.3,
          "a platform lock taken and released around the PFI output latch's write through the map and the "
          "block's flush read"},
         {"PFI writeLines against the bare write", "BM_PFIWriteLines", "BM_PlainPFILatchWrite", 0,
          "the PFI output latch written through the map"}});
}
