// A DMA map over the kernel layer's own scatter-gather list of a PCI device, which does the
// mapping, the segment walk and the device synchronisation.
#pragma once

#include "qxadub/protons/dma/tDMAMapCore.h"

#include <qx/wep/wepSGL.h>

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

class tStandardDMAMap : public tDMAMapCore {
public:
    explicit tStandardDMAMap(tDMAConfiguration* configuration);
    ~tStandardDMAMap() override;

    // A kernel-layer list with room for the segments; -52000 when it cannot be had.
    void allocateSegments(std::uint64_t byteCount, nQXADUBS100::tStatus& status) override;
    void freeSegments() override;
    // A kernel-layer failure is reported as the layer's code; a failed load leaves the map unloaded.
    void load(const tPageList& pages, std::uint64_t offset, std::uint64_t size, tDMADirection direction,
              nQXADUBS100::tStatus& status) override;
    void unload() override;
    void prepareForDMA() override;
    void completeDMA(std::uint64_t bytes) override;

    std::uint64_t numSGLSegments() const override;
    void resetSGLIterator() override;
    bool moreSGLSegments() const override;
    tDMASegment nextSGLSegment() override;

private:
    nQXWEP_tSGL* list_;
    std::uint64_t capacity_;
    std::uint64_t iterator_;
};

}  // namespace nQXVEXOR100::nQXADUB000
