/*
 * Sets up and tears down the host buffer from which the inline claim, dequeue and re-arm paths
 * work. The constructor allocates, maps and loads the buffer, then programs the bridge with it;
 * each step runs only if the one before succeeded. Deactivating stops the bridge's writes but
 * keeps the memory, so reactivating only has to program the same buffer again.
 */
#include "qxadub/protons/DREVOK/tDREVOKInterruptManagerISP.h"

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxadub/quarks/memory.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOR100::nQXADUB000 {

namespace {
using namespace nDREVOKBridge;

constexpr nQXQuarl000::tReportSource kSource("qxadub/protons/DREVOK/tDREVOKInterruptManagerISP");
constexpr std::uint32_t kGeometryLine = 58;

constexpr std::uint32_t kBufferFlags = 4;
constexpr std::uint64_t kBufferAlignment = 8;
}  // namespace

tDREVOKInterruptManagerISP::tDREVOKInterruptManagerISP(const tDREVOKBridgeWindow* bridgeWindow,
                                                       tDMAConfiguration& configuration, std::uint32_t a,
                                                       std::uint32_t b, bool claimAlways,
                                                       nQXADUBS100::tStatus& status)
    : tDREVOKInterruptManager(bridgeWindow, claimAlways), words_(nullptr), wordCount_(2 * b),
      statusAreaBytes_(static_cast<std::uint32_t>(8 * std::uint64_t{a})), readIndex_(0), programmed_(false),
      synced_(false), bounced_(false), bufferPages_(), dmaMap_(&configuration, status) {
    if (status.isFatal()) return;
    // The control word's fields must hold the word count and the status bytes.
    if (2 * std::uint64_t{b} > kWordBufferCountMask || 8 * std::uint64_t{a} > kWordBufferStatusBytesMask) {
        // Both products are formed in 64 bits, so b = 0x80000000 is refused here although
        // wordCount_ has wrapped to 0.
        kSource.report(status, nQXQuarl000::nStatusCode::kALInvalidArgument, kGeometryLine);
        return;
    }
    const std::uint64_t bytes = (std::uint64_t{a} + b) * 8;
    configuration.allocateDMABuffer(bufferPages_, bytes, kBufferFlags, status, kBufferAlignment);
    if (status.isFatal()) return;

    words_ = static_cast<volatile std::uint32_t*>(mapPageListToKernel(bufferPages_, status));
    if (words_ == nullptr) return;

    dmaMap_.load(bufferPages_, 0, bytes, kDMAFromDevice, status);
    if (status.isFatal()) return;
    // Must follow the load, which decides the bouncing; the dequeue and re-arm paths skip their
    // copies when this is false.
    bounced_ = dmaMap_.getBounceCount() != 0;
    dmaMap_.prepareForDMA();
    programWordBuffer();
}

tDREVOKInterruptManagerISP::~tDREVOKInterruptManagerISP() {
    // The bridge must stop writing before the memory is unloaded, unmapped and freed. After a
    // constructor that failed early it was never given the buffer, and nothing is stopped.
    if (programmed_) stopWordBuffer();
    dmaMap_.unload();
    unmapPageListFromKernel(bufferPages_, const_cast<std::uint32_t*>(words_));
    words_ = nullptr;
    // Destroys the kernel-layer list and empties the record.
    dmaMap_.getConfiguration()->freeDMABuffer(bufferPages_);
}

void tDREVOKInterruptManagerISP::deactivate() {
    writeRegister(kInterruptControl, kInterruptMask);
    stopWordBuffer();
}

void tDREVOKInterruptManagerISP::reactivate() {
    writeRegister(kInterruptControl, kInterruptStart);
    programWordBuffer();
}

void tDREVOKInterruptManagerISP::stopWordBuffer() {
    // programmed_ stays set, so the destructor stops the buffer again even after a deactivate.
    writeRegister(kWordBufferControl, 0);
    // Reading back makes sure the write has reached the bridge.
    readRegister(kWordBufferControl);
}

void tDREVOKInterruptManagerISP::programWordBuffer() {
    // Without a mapped and loaded buffer there is nothing to hand over.
    if (words_ == nullptr || dmaMap_.numSGLSegments() == 0) return;
    readIndex_ = 0;
    synced_ = false;
    // Each call needs the first segment again; without the rewind, a reactivate would continue
    // behind the one already taken.
    dmaMap_.resetSGLIterator();
    writeRegister(kWordBufferControl, 0);
    for (std::uint32_t i = 0; i < kWordBufferClearedCount; ++i) write64(kWordBufferCleared + 8 * i, 0);
    // The buffer is whole pages of one allocation: the first segment covers all of it.
    write64(kWordBufferAddress, dmaMap_.nextSGLSegment().address);
    // The loaded size less the words leaves the status bytes: with a = 3 and b = 2, 40 bytes less
    // 4 words of 4 bytes gives 24, which is 8 * a.
    writeRegister(kWordBufferControl, (wordCount_ << kWordBufferCountShift) |
                                          static_cast<std::uint32_t>(dmaMap_.getSize() - 4 * wordCount_) |
                                          kWordBufferOn);
    // Armed last, once the address and the geometry are in place.
    writeRegister(kInterruptControl, kArmWordBuffer);
    programmed_ = true;
}

}  // namespace nQXVEXOR100::nQXADUB000
