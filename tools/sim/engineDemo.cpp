/*
 * Sets up a whole acquisition path by register writes and checks the data at its far end: the
 * timing engine's samples go through the data FIFO and stream circuit 0 to DMA channel 0, which
 * writes them into host pages described by a scatter-gather chain. The receiving end is prepared
 * first and the timer started last, so no sample is made before it has somewhere to go. The bench
 * clock is then stepped until the timer stops, and the samples are compared with the values the
 * timer model defines for each channel and scan.
 */
#include "sim/engineDemo.h"

#include "qxadub/protons/DREVOK/tDREVOKSGL.h"
#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxadub/protons/dma/tDirectDMAMap.h"
#include "qxkdx3/hwtspControllerServices.h"
#include "qxkdx3/tKDX3PageList.h"

#include <qx/bench/clock.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/wep/wepMemory.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tInputTimer;

// Offsets in the KDX3 window and in BAR 0.
constexpr std::uint64_t kAI = 0x270;
// 0x270 + 0x40 = 0x2B0. Commands are written at this address itself, and the timer's other
// registers are reached below as offsets from it.
constexpr std::uint64_t kTimer = kAI + 0x40;
constexpr std::uint64_t kCircuit = qxhw::tVirtualKDX3Board::kStreamCircuits;
constexpr std::uint64_t kChannel = qxhw::tDrevokBridge::kFirstChannelBlock;

constexpr std::uint32_t kScans = 6;
constexpr std::uint32_t kInterval = 1000;                // ticks of 10 ns: a 100 kHz sample clock
const std::uint16_t kList[] = {0x0001, 0x0004, 0x0006};  // channel codes 1, 4 and 6
constexpr std::uint32_t kChannels = sizeof kList / sizeof kList[0];
// 2 bytes x 3 channels x 6 scans = 36 bytes. This must stay within the 4096 bytes allocated and
// mapped below if channels or scans are added.
constexpr std::uint32_t kBytes = 2 * kChannels * kScans;  // 16-bit samples

}  // namespace

bool runEngineDemo() {
    // Taken before the inner scope and compared after it closes, when the destructors have run, so
    // whatever the scope failed to free shows up as a difference.
    const long long liveAtStart = qxbench::liveAllocations();
    std::printf("qxvexork-sim: a finite scan of the virtual analog-input timing engine into host memory\n");
    bool ok = true;
    {
        qxhw::tVirtualKDX3Board board;
        auto kdx3 = [&](std::uint64_t offset) { return board.kdx3(offset); };
        auto bar = [&](std::uint64_t offset) { return static_cast<char*>(board.bar().base()) + offset; };

        // Host memory behind a looping chain of DMA channel 0.
        tStatus2 status;
        nQXVEXOR100::nQXADUBS100::tStatus dmaStatus;
        nQXVEXOR100::nQXADUB000::tDMAConfiguration configuration;
        configuration.setAddressingMode(nQXVEXOR100::nQXADUB000::tDMAConfiguration::kAddressingFull);
        nQXKDX3100::tKDX3PageList pages;
        pages.allocate(4096, false, status, 0);
        nQXVEXOR100::nQXADUB000::tDirectDMAMap map(&configuration, dmaStatus);
        map.load(pages.getPageList(), 0, 4096, nQXVEXOR100::nQXADUB000::kDMAFromDevice, dmaStatus);
        nQXVEXOR100::nQXADUB000::tDREVOKSGL chain;
        chain.initialize(&configuration, 512, dmaStatus);
        // The configuration, map and chain calls report into a status type of their own.
        // Converting it here brings their errors into the status that the final test looks at.
        nQXVEXOR100::nQXADUBS100::convertToStatus2(dmaStatus, status);
        nQXVEXOP100::loadScatterGatherList(chain, map, status);
        // Only the first link is handed to the channel by register: its bus address, which is what
        // a device can use, and its length in bytes.
        const auto first = chain.getFirstLink();
        nQXWEP100_memoryWrite64(bar(kChannel + 0x48), first.busAddress);
        nQXWEP100_memoryWrite32(bar(kChannel + 0x50), first.usedBytes);
        nQXWEP100_memoryWrite32(bar(kChannel + 0x58), 1);

        // Stream circuit 0 streams the data FIFO, credited with the whole scan.
        board.aiStreamCircuit().setStreaming(true);
        for (std::uint32_t control : {4u, 1u, 0x100u}) nQXWEP100_memoryWrite32(kdx3(kCircuit + 0x800), control);
        // The credit is exactly the 36 bytes of the scan. With less, samples would stay behind in
        // the FIFO and the byte count checked below would fall short.
        nQXWEP100_memoryWrite32(kdx3(kCircuit + 0x810), kBytes);

        // The channel list, 16-bit samples, and a finite scan loaded, armed and started.
        for (std::uint16_t entry : kList) nQXWEP100_memoryWrite16(kdx3(kAI + 0x1E), entry);
        nQXWEP100_memoryWrite32(kdx3(kTimer), tInputTimer::kTakeProgram);
        nQXWEP100_memoryWrite32(kdx3(kAI + 0x28), 0);
        nQXWEP100_memoryWrite32(kdx3(kTimer + 0x04), 1u << 16);
        // Both counts are written less one: 999 stands for 1000 ticks between scans, and the next
        // line's 5 stands for six scans.
        nQXWEP100_memoryWrite32(kdx3(kTimer + 0x10), kInterval - 1);
        nQXWEP100_memoryWrite32(kdx3(kTimer + 0x14), kScans - 1);
        // The load command comes first, so the counts written above are in place before the timer
        // is armed and started.
        for (std::uint32_t command : {tInputTimer::kLoadSC, 0x540u, 1u})
            nQXWEP100_memoryWrite32(kdx3(kTimer), command);
        const std::uint64_t started = qxbench::clockNanoseconds();
        // Six scans of 10,000 ns take about 60,000 ns; the one-second limit of bench time matters
        // only if the timer never stops.
        while (board.aiTimer().running() && qxbench::clockNanoseconds() - started < 1000000000)
            qxbench::advanceClock(kInterval * tInputTimer::kDefaultTickNanoseconds);
        const bool terminalCount =
            board.interrupts().pending(qxhw::tKDX3Group::kAI, tInputTimer::kTerminalCountSource);
        std::printf("  %llu sample clocks of %u channels in %llu ns, terminal count %s, SC_Save %u\n",
                    static_cast<unsigned long long>(board.aiTimer().sampleClocks()), kChannels,
                    static_cast<unsigned long long>(qxbench::clockNanoseconds() - started),
                    terminalCount ? "raised" : "missing", nQXWEP100_memoryRead32(kdx3(kTimer + 0x0C)));
        std::printf("  DMA channel 0 wrote %llu bytes; the data FIFO holds %zu samples\n",
                    static_cast<unsigned long long>(board.dmaChannel(0).bytesWritten()), board.aiDataFifo().size());

        // The mapping is told that 36 bytes arrived before the processor looks at the pages, since
        // the data may only be visible to it after that step.
        map.completeDMA(kBytes);
        const auto* host = static_cast<const std::uint8_t*>(pages.mapToKernel(status));
        // A null host pointer makes ok false, and the loop below tests ok first, so the pointer is
        // never read through in that case.
        ok =
            status.getCode() == 0 && host != nullptr && terminalCount && board.dmaChannel(0).bytesWritten() == kBytes;
        for (std::uint32_t n = 0; ok && n < kScans; ++n) {
            std::printf("    scan %u:", n);
            for (std::uint32_t j = 0; j < kChannels; ++j) {
                std::uint16_t sample = 0;
                // Samples lie scan by scan in list order: scan 2, list index 1 is sample 2 * 3 + 1
                // = 7, at byte 14. Copying the bytes avoids reading a 16-bit value through a byte
                // pointer.
                std::memcpy(&sample, host + 2 * (n * kChannels + j), sizeof sample);
                // The expected value depends on the channel code from the list, not on its index
                // j, so samples stored in the wrong order are caught.
                const auto expected = static_cast<std::uint16_t>(tInputTimer::defaultSample(kList[j], n));
                std::printf("  ch %u = 0x%04X%s", kList[j] & 0xFu, sample, sample == expected ? "" : " (wrong)");
                // A wrong sample does not end the inner loop, so the rest of its scan is still
                // printed; the outer loop then stops.
                ok = ok && sample == expected;
            }
            std::printf("\n");
        }

        nQXWEP100_memoryWrite32(kdx3(kCircuit + 0x800), 0x800);
        // The chain is reset before the map it was loaded from is unloaded, so it does not go on
        // describing pages whose mapping is gone.
        chain.reset();
        map.unload();
    }
    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("  %s, %lld allocation(s) left\n", ok ? "every sample in channel order" : "samples missing or wrong",
                left);
    return ok && left == 0;
}

}  // namespace qxsim
