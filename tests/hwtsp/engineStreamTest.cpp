// The analog-input timing engine feeding stream circuit 0: its sample clocks fill the block's data
// FIFO, which the circuit drains through DMA channel 0 into host memory, as a stream of samples or as
// single-point records, over memory the board reaches directly and memory it reaches through bounce
// pages.
#include "support/tHWTSPBoard.h"

#include "support/tReport.h"

#include "qxadub/protons/DREVOK/tDREVOKSGL.h"
#include "qxadub/protons/dma/tDirectDMAMap.h"
#include "qxkdx3/hwtspControllerServices.h"

#include <qx/hw/aiConfigFifo.h>
#include <qx/hw/aiDataFifo.h>
#include <qx/hw/inputTimer.h>
#include <qx/wep/wepMemory.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tInputTimer;

constexpr std::uint64_t kAIBlock = tHWTSPBoard::kKdx3Base + 0x270;
constexpr std::uint64_t kTimer = kAIBlock + 0x40;
constexpr std::uint32_t kInterval = 50;
constexpr std::uint64_t kPeriod = kInterval * tInputTimer::kDefaultTickNanoseconds;
constexpr std::uint64_t kHostBytes = 4096;
constexpr std::uint32_t kScans = 4;

class tEngineStream : public tHWTSPBoard {
protected:
    tEngineStream() : config_(bar_, kAIBlock), data_(bar_, kAIBlock), timer_(bar_, kTimer) {}

    void SetUp() override {
        tHWTSPBoard::SetUp();
        timer_.attachConfigFifo(&config_);
        timer_.attachDataFifo(&data_);
        timer_.attachStreamCircuit(&circuit_);
        circuit_.attachDataFifo(&data_);
    }
    void TearDown() override {
        timer_.attachStreamCircuit(nullptr);
        tHWTSPBoard::TearDown();
    }

    void write32(std::uint64_t offset, std::uint32_t value) { nQXWEP100_memoryWrite32(at(offset), value); }
    void write16(std::uint64_t offset, std::uint16_t value) { nQXWEP100_memoryWrite16(at(offset), value); }

    // A finite scan of kScans clocks of the list, programmed, loaded, armed and started as the
    // driver does it.
    void scan(const std::vector<std::uint16_t>& list) {
        for (std::uint16_t entry : list) write16(kAIBlock + 0x1E, entry);
        write32(kTimer, tInputTimer::kTakeProgram);
        write32(kTimer + 0x04, 1u << 16);  // finite, one run
        write32(kTimer + 0x10, kInterval - 1);
        write32(kTimer + 0x14, kScans - 1);
        write32(kTimer, tInputTimer::kLoadSC);
        write32(kTimer, 0x540);
        write32(kTimer, 1);
    }
    void startCircuit(std::uint32_t credit) {
        write32(kCircuitBase + 0x800, 4);
        write32(kCircuitBase + 0x800, 1);
        write32(kCircuitBase + 0x800, 0x100);
        write32(kCircuitBase + 0x810, credit);
    }

    qxhw::tAIConfigFifo config_;
    qxhw::tAIDataFifo data_;
    qxhw::tInputTimer timer_;
};

INSTANTIATE_TEST_SUITE_P(Memory, tEngineStream, testing::Values(tDeviceMemory::kDirect, tDeviceMemory::kBounced),
                         deviceMemoryName);

// What reaches host memory, in order: streaming, the samples at the width the data mode register
// selects, as far as the credit reaches (the rest waits in the FIFO for more credit); as records, per
// clock the scan's samples and the circuit's counter word.
TEST_P(tEngineStream, SampleClocksReachHostMemoryThroughStreamCircuitZero) {
    const std::vector<std::uint16_t> list = {0x0002, 0x0009, 0x0004};
    struct tCase {
        const char* name;
        bool streaming;
        std::uint32_t sampleBytes;
        std::uint32_t firstCredit;
        std::uint32_t laterCredit;  // after the scan
        std::uint32_t inFifoBeforeLaterCredit;
    };
    const tCase cases[] = {
        {"32-bit stream", true, 4, 4 * 3 * kScans, 0, 0},
        {"16-bit stream", true, 2, 2 * 3 * kScans, 0, 0},
        {"stream beyond the credit", true, 4, 4 * 5, 4 * 3 * kScans - 4 * 5, 3 * kScans - 5},
        {"records", false, 4, 16 * kScans, 0, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        qxbench::resetClock();
        write16(kTimer + 0x38, tInputTimer::kResetAll | tInputTimer::kClearDataFifo);
        write32(kAIBlock + 0x28, c.sampleBytes == 4 ? qxhw::tAIDataFifo::kWideSamples : 0);
        circuit_.setStreaming(c.streaming);
        circuit_.setScan(3, 0, 0);  // no clock of its own: the engine's clocks make the records

        tStatus2 status;
        nQXVEXOR100::nQXADUBS100::tStatus dmaStatus;
        nQXKDX3100::tKDX3PageList pages;
        pages.allocate(kHostBytes, false, status, 0);
        nQXVEXOR100::nQXADUB000::tDirectDMAMap map(&configuration_, dmaStatus);
        map.load(pages.getPageList(), 0, kHostBytes, nQXVEXOR100::nQXADUB000::kDMAFromDevice, dmaStatus);
        nQXVEXOR100::nQXADUB000::tDREVOKSGL chain;
        chain.initialize(&configuration_, 512, dmaStatus);
        nQXVEXOR100::nQXADUBS100::convertToStatus2(dmaStatus, status);
        nQXVEXOP100::loadScatterGatherList(chain, map, status);
        map.prepareForDMA();
        const auto first = chain.getFirstLink();
        channel_->start({first.busAddress, first.usedBytes}, true, status);
        ASSERT_EQ(status.getCode(), 0);
        startCircuit(c.firstCredit);

        scan(list);
        qxbench::advanceClock(kScans * kPeriod);
        EXPECT_EQ(timer_.sampleClocks(), kScans);
        EXPECT_FALSE(timer_.running());
        EXPECT_EQ(data_.size(), c.inFifoBeforeLaterCredit);
        if (c.laterCredit != 0) write32(kCircuitBase + 0x810, c.laterCredit);
        EXPECT_TRUE(data_.empty());

        std::vector<std::uint8_t> expected;
        auto append = [&](std::uint32_t word, std::uint32_t bytes) {
            for (std::uint32_t i = 0; i < bytes; ++i) expected.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        };
        for (std::uint32_t n = 0; n < kScans; ++n) {
            for (std::uint16_t entry : list) append(tInputTimer::defaultSample(entry, n), c.sampleBytes);
            if (!c.streaming) append((0xFFFFFF - n) & 0xFFFFFF, 4);
        }
        EXPECT_EQ(dmaChannel_.bytesWritten(), expected.size());
        map.completeDMA(expected.size());
        const auto* host = static_cast<const std::uint8_t*>(pages.mapToKernel(status));
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(std::vector<std::uint8_t>(host, host + expected.size()), expected);

        write32(kCircuitBase + 0x800, 0x800);
        channel_->stop(status);
        EXPECT_EQ(status.getCode(), 0);
        chain.reset();
        map.unload();
    }
}

}  // namespace
}  // namespace qxtest
