/*
 * Allocates and frees page-granular DMA buffers, taking placement from the addressing mode and the
 * device. The mode has to be set before the first allocation; a device is optional and adds its
 * NUMA node to the request.
 */
#include "qxadub/protons/dma/tDMAConfiguration.h"

#include "qxadub/quarks/memory.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/wep/wepMemory.h>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXVEXOR100::nQXADUB000 {
namespace {
constexpr nQXQuarl000::tReportSource kSource("qxadub/protons/dma/tDMAConfiguration");
}  // namespace

void tDMAConfiguration::allocateDMABuffer(tPageList& pages, std::uint64_t size, std::uint32_t kernelFlags,
                                          nQXADUBS100::tStatus& status, std::uint64_t alignment) {
    if (status.isFatal()) return;
    if (addressingMode_ == kAddressingUnset) {
        kSource.report(status, nStatusCode::kALNotSupported, 69);
        return;
    }
    // Overwrites the record without destroying a handle it holds, so an earlier buffer must be
    // freed first.
    pages = tPageList{};
    if (addressingMode_ == kAddressing32Bit) kernelFlags |= kFlagBelow4G;

    const std::uint64_t pageSize = nQXWEP100_getPageSize();
    // Rounds up to whole pages: with 4096-byte pages, 4097 bytes take 2, and the recorded size
    // becomes 8192.
    const std::uint64_t pageCount = size / pageSize + (size % pageSize != 0 ? 1 : 0);
    pages.handle = device_ != nullptr
                       ? createPageListOnNode(pageCount, kernelFlags, device_->numaNode, alignment, status)
                       : createPageList(pageCount, kernelFlags, alignment, status);
    if (pages.handle != nullptr) pages.size = pageCount * pageSize;
}

void tDMAConfiguration::freeDMABuffer(tPageList& pages) {
    nQXWEP220_tPageList_destroy(pages.handle);
    pages = tPageList{};
}

}  // namespace nQXVEXOR100::nQXADUB000
