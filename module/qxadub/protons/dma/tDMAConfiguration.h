// The allocator of a board's DMA buffers: whole pages from the kernel layer, placed as the board's
// addressing mode requires.
#pragma once

#include "qxadub/protons/dma/tPageList.h"
#include "qxadub/protons/status/tStatus.h"

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

class tDMAConfiguration {
public:
    // Addressing modes. Any value other than the first two means no restriction.
    static constexpr std::uint32_t kAddressingUnset = 0;
    static constexpr std::uint32_t kAddressing32Bit = 1;  // pages below 4 GB; direct maps bounce the rest
    static constexpr std::uint32_t kAddressingFull = 2;   // what the bus object sets

    // Kernel-layer flag added to every allocation of a 32-bit board.
    static constexpr std::uint32_t kFlagBelow4G = 2;

    // Where the board sits: the node its buffers should come from, and its PCI handle for the
    // kernel layer's scatter-gather lists.
    struct tDevice {
        std::uint32_t numaNode;
        void* pciDevice;
    };

    tDMAConfiguration() : addressingMode_(kAddressingUnset), device_(nullptr) {}
    virtual ~tDMAConfiguration() = default;
    tDMAConfiguration(const tDMAConfiguration&) = delete;
    tDMAConfiguration& operator=(const tDMAConfiguration&) = delete;

    // Whole pages for size bytes at offset 0 of a fresh kernel-layer list. -52002 when the
    // addressing mode was never set (the list is then left as it is), -52005 when the alignment
    // does not divide the page size, -52000 when there are no pages.
    virtual void allocateDMABuffer(tPageList& pages, std::uint64_t size, std::uint32_t kernelFlags,
                                   nQXADUBS100::tStatus& status, std::uint64_t alignment);
    // Destroys the kernel-layer list and empties the record.
    virtual void freeDMABuffer(tPageList& pages);

    std::uint32_t getAddressingMode() const { return addressingMode_; }
    void setAddressingMode(std::uint32_t mode) { addressingMode_ = mode; }
    const tDevice* getDevice() const { return device_; }
    void setDevice(const tDevice* device) { device_ = device; }

private:
    std::uint32_t addressingMode_;
    const tDevice* device_;
};

}  // namespace nQXVEXOR100::nQXADUB000
