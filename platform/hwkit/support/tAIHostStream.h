// The data path of a finite analog-input scan on a virtual KDX3 board, as the stream layer above the
// primitives would set it up: host memory behind a looping link chain of DMA channel 0, and stream
// circuit 0 streaming the block's data FIFO into it, credited with a number of bytes. The same path
// over circuit and channel 5 carries the digital-input block's FIFO. The caller acts
// as that layer; the primitives program the block. Header-only and free of the test framework, so
// that the demo can use it too.
#pragma once

#include "qxadub/protons/DREVOK/tDREVOKSGL.h"
#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxadub/protons/dma/tDirectDMAMap.h"
#include "qxkdx3/hwtspControllerServices.h"
#include "qxkdx3/tKDX3PageList.h"

#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/wep/wepMemory.h>

#include <cstdint>
#include <cstring>

namespace qxtest {

class tAIHostStream {
public:
    static constexpr std::uint64_t kBytes = 4096;

    // Loads the chain and starts circuit and channel, credited with credit bytes (at most kBytes);
    // the status holds what failed.
    tAIHostStream(qxhw::tVirtualKDX3Board& board, std::uint32_t credit, nQXHLOG100::tStatus2& status)
        : tAIHostStream(board, 0, credit, status) {}
    // Over stream circuit and DMA channel index: 0 (analog input) or 5 (digital input).
    tAIHostStream(qxhw::tVirtualKDX3Board& board, std::uint32_t index, std::uint32_t credit,
                  nQXHLOG100::tStatus2& status)
        : board_(board), index_(index), dmaStatus_(), map_(&configuration_, dmaStatus_) {
        configuration_.setAddressingMode(nQXVEXOR100::nQXADUB000::tDMAConfiguration::kAddressingFull);
        pages_.allocate(kBytes, false, status, 0);
        map_.load(pages_.getPageList(), 0, kBytes, nQXVEXOR100::nQXADUB000::kDMAFromDevice, dmaStatus_);
        chain_.initialize(&configuration_, 512, dmaStatus_);
        nQXVEXOR100::nQXADUBS100::convertToStatus2(dmaStatus_, status);
        nQXVEXOP100::loadScatterGatherList(chain_, map_, status);
        if (status.isFatal()) return;
        const auto first = chain_.getFirstLink();
        nQXWEP100_memoryWrite64(channel(kLinkAddress), first.busAddress);
        nQXWEP100_memoryWrite32(channel(kLinkBytes), first.usedBytes);
        nQXWEP100_memoryWrite32(channel(kChannelControl), kChannelStart);
        (index_ == qxhw::tVirtualKDX3Board::kDIStreamCircuit ? board_.diStreamCircuit() : board_.aiStreamCircuit())
            .setStreaming(true);
        for (std::uint32_t control : {4u, 1u, 0x100u}) nQXWEP100_memoryWrite32(circuit(kCircuitControl), control);
        nQXWEP100_memoryWrite32(circuit(kCircuitCredit), credit);
        started_ = true;
    }
    ~tAIHostStream() {
        if (started_) nQXWEP100_memoryWrite32(circuit(kCircuitControl), kCircuitStop);
        chain_.reset();
        map_.unload();
    }
    tAIHostStream(const tAIHostStream&) = delete;
    tAIHostStream& operator=(const tAIHostStream&) = delete;

    // The 32-bit sample at index i of host memory, after the device's bytes were synced for the
    // processor; 0 when the memory is not mapped.
    std::uint32_t sample32(std::uint32_t i, nQXHLOG100::tStatus2& status) {
        if (!synced_) {
            map_.completeDMA(kBytes);
            synced_ = true;
        }
        const auto* host = static_cast<const std::uint8_t*>(pages_.mapToKernel(status));
        std::uint32_t sample = 0;
        if (host != nullptr && 4 * std::uint64_t{i} + 4 <= kBytes) std::memcpy(&sample, host + 4 * i, sizeof sample);
        return sample;
    }

private:
    // The DMA channel's registers in BAR 0, the stream circuit's in the KDX3 window.
    static constexpr std::uint64_t kLinkAddress = 0x48;
    static constexpr std::uint64_t kLinkBytes = 0x50;
    static constexpr std::uint64_t kChannelControl = 0x58;
    static constexpr std::uint32_t kChannelStart = 1;
    static constexpr std::uint64_t kCircuitControl = 0x800;
    static constexpr std::uint64_t kCircuitCredit = 0x810;
    static constexpr std::uint32_t kCircuitStop = 0x800;
    static constexpr std::uint64_t kChannelStride = 0x100;

    void* channel(std::uint64_t offset) {
        return static_cast<char*>(board_.bar().base()) + qxhw::tDrevokBridge::kFirstChannelBlock +
               kChannelStride * index_ + offset;
    }
    void* circuit(std::uint64_t offset) {
        return board_.kdx3(qxhw::tVirtualKDX3Board::kStreamCircuits +
                           qxhw::tVirtualKDX3Board::kStreamCircuitStride * index_ + offset);
    }

    qxhw::tVirtualKDX3Board& board_;
    const std::uint32_t index_;
    nQXVEXOR100::nQXADUBS100::tStatus dmaStatus_;
    nQXVEXOR100::nQXADUB000::tDMAConfiguration configuration_;
    nQXKDX3100::tKDX3PageList pages_;
    nQXVEXOR100::nQXADUB000::tDirectDMAMap map_;
    nQXVEXOR100::nQXADUB000::tDREVOKSGL chain_;
    bool started_ = false;
    bool synced_ = false;
};

}  // namespace qxtest
