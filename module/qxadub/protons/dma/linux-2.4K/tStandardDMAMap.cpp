/*
 * Maps a page list for a PCI device through a kernel-layer scatter-gather list and hands out the
 * resulting segments one by one. A load records the range in the base class, makes sure the list
 * is large enough, then maps it; a failure at any of these steps ends in unload. The list survives
 * an unload, so later loads of the same or a smaller size reuse it. The walk position lives both
 * in the kernel list and in iterator_, which have to move together.
 */
#include "qxadub/protons/dma/linux-2.4K/tStandardDMAMap.h"

#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/wep/wepMemory.h>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXVEXOR100::nQXADUB000 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxadub/protons/dma/linux-2.4K/tStandardDMAMap");

struct tTranslation {
    std::int32_t kernel;
    std::int32_t reported;
};
constexpr tTranslation kTranslations[] = {
    {-51000, -52013}, {-51009, -52005}, {-51101, -52006}, {-51104, -52010}, {-51106, -52031},
    {-51150, -52003}, {-51152, -52018}, {-51256, -52002}, {-51300, -52020}, {-51352, -52000},
    {-51353, -52001}, {-51400, -52007}, {-51401, -52024}, {-51405, -52023}, {-51409, -52019},
};

// The abstraction layer's code for a failure of the kernel layer's map call.
std::int32_t translateKernelCode(std::int32_t kernelCode) {
    // For example, -51352 becomes -52000; a code without a row falls through to the general kernel
    // failure.
    for (const tTranslation& t : kTranslations)
        if (t.kernel == kernelCode) return t.reported;
    return nStatusCode::kALKernelFailed;
}

}  // namespace

tStandardDMAMap::tStandardDMAMap(tDMAConfiguration* configuration)
    : tDMAMapCore(configuration), list_(nullptr), capacity_(0), iterator_(0) {}

tStandardDMAMap::~tStandardDMAMap() { freeSegments(); }

void tStandardDMAMap::allocateSegments(std::uint64_t byteCount, nQXADUBS100::tStatus& status) {
    if (status.isFatal()) return;
    const std::uint64_t page = nQXWEP100_getPageSize();
    // A range that starts inside a page can touch one page more than its rounded-up size: with
    // 4096-byte pages, 10000 bytes give 2 + 1 + 1 = 4 segments. Sizes 0 and 1 cannot straddle a
    // boundary and need just that many.
    const std::uint64_t needed = byteCount < 2 ? byteCount : byteCount / page + (byteCount % page != 0) + 1;
    if (capacity_ >= needed) return;
    const tDMAConfiguration::tDevice* device = configuration_ != nullptr ? configuration_->getDevice() : nullptr;
    nQXWEP_tSGL* list = nQXWEP220_tSGL_createForPCI(device != nullptr ? device->pciDevice : nullptr, needed);
    if (list == nullptr) {
        kSource.report(status, nStatusCode::kALResourceFailure, 40);
        return;
    }
    // The old list goes only once the new one exists, so a failed allocation leaves list and
    // capacity as they were.
    nQXWEP220_tSGL_destroy(list_);
    list_ = list;
    capacity_ = needed;
    iterator_ = 0;
}

void tStandardDMAMap::freeSegments() {
    nQXWEP220_tSGL_destroy(list_);
    list_ = nullptr;
    capacity_ = 0;
    iterator_ = 0;
}

void tStandardDMAMap::load(const tPageList& pages, std::uint64_t offset, std::uint64_t size, tDMADirection direction,
                           nQXADUBS100::tStatus& status) {
    if (status.isFatal()) return;
    tDMAMapCore::load(pages, offset, size, direction, status);
    allocateSegments(size, status);
    if (!status.isFatal()) {
        const std::int32_t result =
            nQXWEP220_tSGL_map(list_, pages.handle, offset + pages.offset, size, direction == kDMAFromDevice);
        if (result != 0) kSource.report(status, translateKernelCode(result), 79);
    }
    iterator_ = 0;
    // Also reached when the base load or the allocation failed, so the base class's record is
    // undone too.
    if (status.isFatal()) unload();
}

void tStandardDMAMap::unload() {
    nQXWEP220_tSGL_unmap(list_);
    iterator_ = 0;
    tDMAMapCore::unload();
}

void tStandardDMAMap::prepareForDMA() {
    if (list_ != nullptr) nQXWEP220_tSGL_prepareForDMA(list_);
}

void tStandardDMAMap::completeDMA(std::uint64_t bytes) {
    if (list_ != nullptr && bytes != 0) nQXWEP220_tSGL_completeDMA(list_, bytes);
}

std::uint64_t tStandardDMAMap::numSGLSegments() const {
    return list_ != nullptr ? nQXWEP220_tSGL_numSegments(list_) : 0;
}

void tStandardDMAMap::resetSGLIterator() {
    // Rewinds the kernel list's own cursor; resetting the count alone would make the two disagree.
    if (list_ != nullptr) nQXWEP220_tSGL_iterate(list_);
    iterator_ = 0;
}

bool tStandardDMAMap::moreSGLSegments() const {
    return list_ != nullptr && iterator_ < nQXWEP220_tSGL_numSegments(list_);
}

tDMASegment tStandardDMAMap::nextSGLSegment() {
    if (!moreSGLSegments()) return tDMASegment{0, 0};
    // Address and size belong to the cursor's current segment, so both are read before it
    // advances.
    const tDMASegment segment{nQXWEP220_tSGL_getSegmentAddress(list_), nQXWEP220_tSGL_getSegmentSize(list_)};
    nQXWEP220_tSGL_nextSegment(list_);
    ++iterator_;
    return segment;
}

}  // namespace nQXVEXOR100::nQXADUB000
