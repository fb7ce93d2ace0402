// A DMA map: a byte range of a page list described to a device as bus segments {address, size},
// handed out one by one through a segment iterator.
#pragma once

#include "qxadub/protons/dma/tPageList.h"
#include "qxadub/protons/status/tStatus.h"

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

class tDMAConfiguration;

enum tDMADirection : std::uint32_t {
    kDMAToDevice = 0,
    kDMAFromDevice = 1,
};

struct tDMASegment {
    std::uint64_t address;
    std::uint64_t size;
    bool operator==(const tDMASegment&) const = default;
};

class tDMAMapCore {
public:
    explicit tDMAMapCore(tDMAConfiguration* configuration)
        : configuration_(configuration), offset_(0), size_(0), direction_(kDMAToDevice) {}
    virtual ~tDMAMapCore() = default;
    tDMAMapCore(const tDMAMapCore&) = delete;
    tDMAMapCore& operator=(const tDMAMapCore&) = delete;

    // Room for the segments of a range of byteCount bytes.
    virtual void allocateSegments(std::uint64_t byteCount, nQXADUBS100::tStatus& status) = 0;
    virtual void freeSegments() = 0;
    // Describes [offset, offset + size) of the page list; the page list must outlive the load.
    virtual void load(const tPageList& pages, std::uint64_t offset, std::uint64_t size, tDMADirection direction,
                      nQXADUBS100::tStatus& status);
    virtual void unload();
    // Before a transfer the memory is made visible to the device, after one (of bytes bytes of the
    // range) to the processor.
    virtual void prepareForDMA() = 0;
    virtual void completeDMA(std::uint64_t bytes) = 0;

    virtual std::uint64_t numSGLSegments() const = 0;
    virtual void resetSGLIterator() = 0;
    virtual bool moreSGLSegments() const = 0;
    // The segment at the iterator, which then advances; {0, 0} when there is none.
    virtual tDMASegment nextSGLSegment() = 0;

    tDMAConfiguration* getConfiguration() const { return configuration_; }
    std::uint64_t getSize() const { return size_; }

protected:
    tDMAConfiguration* configuration_;
    std::uint64_t offset_;
    std::uint64_t size_;
    tDMADirection direction_;
};

}  // namespace nQXVEXOR100::nQXADUB000
