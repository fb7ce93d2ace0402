// The chip library's DMA buffer: whole pages from the kernel layer, with their bus addresses and an
// optional kernel mapping. Its first part is the abstraction layer's page list, so a DMA map can
// load it. One owner at a time; no lock.
#pragma once

#include "qxadub/protons/dma/tPageList.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3PageList {
public:
    // A bus address and the bytes from there that are contiguous on the bus, within the buffer.
    struct tPhysicalRange {
        std::uint64_t address;
        std::uint64_t length;
    };

    tKDX3PageList();
    // Destroys the buffer; what that reports is dropped.
    ~tKDX3PageList();
    tKDX3PageList(const tKDX3PageList&) = delete;
    tKDX3PageList& operator=(const tKDX3PageList&) = delete;

    // Whole pages for size bytes, with the kernel flags plus 4. An allocated list needs force
    // (-223789 without it, the list unchanged); no pages report -52000 without a location.
    void allocate(std::uint64_t size, bool force, nQXHLOG100::tStatus2& status, std::uint32_t kernelFlags);
    // Unmaps and frees the pages; the list is empty afterwards.
    void destroy(nQXHLOG100::tStatus2& status);
    // The kernel address of the buffer's first byte, mapped once; null with -52000 (no location)
    // when the mapping fails.
    void* mapToKernel(nQXHLOG100::tStatus2& status);
    void unmapFromKernel();
    // Whether the kernel mapping is in place, so that a user of the list can leave one it did not make.
    bool isMappedToKernel() const { return mapping_ != nullptr; }
    // {0, 0} for an offset outside the allocated bytes.
    tPhysicalRange getPhysicalAddress(std::uint64_t offset) const;
    // The size allocate was given; 0 while empty.
    std::uint64_t getSize() const { return requestedSize_; }
    const nQXVEXOR100::nQXADUB000::tPageList& getPageList() const { return pages_; }

private:
    nQXVEXOR100::nQXADUB000::tPageList pages_;
    std::uint64_t requestedSize_;
    void* mapping_;
};

}  // namespace nQXKDX3100
