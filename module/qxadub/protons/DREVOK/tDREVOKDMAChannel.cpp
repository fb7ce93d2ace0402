/*
 * Drives one DMA channel through its register block in the bridge window. A constructor locates or
 * is given the block and then resets it; after that the mode, event enables and boundary address
 * are set, and start() hands over the first link. The end of a run comes back through
 * handleInterruptStatus(), which clears the active flag that start() set. Without a block, the
 * private accessors turn register traffic into no-ops.
 */
#include "qxadub/protons/DREVOK/tDREVOKDMAChannel.h"

#include "qxadub/protons/DREVOK/deviceRange.h"
#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOR100::nQXADUB000 {

namespace {
constexpr nQXQuarl000::tReportSource kSource("qxadub/protons/DREVOK/tDREVOKDMAChannel");
constexpr std::uint32_t kBlockOutsideWindowLine = 46;

using namespace nDREVOKBridge::nChannel;
using nDREVOKBridge::kChannelCapabilities;
using nDREVOKBridge::kFirstChannelBlock;
}  // namespace

tDREVOKDMAChannel::tDREVOKDMAChannel(const tDREVOKBridgeWindow* bridgeWindow, std::uint32_t channelIndex)
    : active_(false), eventEnables_(0), channelIndex_(channelIndex), block_(nullptr), stride_(0) {
    // The result is not needed here: a failed search leaves the block null, which hasBlock() shows
    // to the caller.
    locateChannelBlock(bridgeWindow, channelIndex, block_, stride_);
    reset();
}

tDREVOKDMAChannel::tDREVOKDMAChannel(const tDREVOKBridgeWindow* bridgeWindow, std::uint32_t channelIndex,
                                     nQXADUBS100::tStatus& status)
    : active_(false), eventEnables_(0), channelIndex_(channelIndex), block_(nullptr), stride_(0) {
    if (status.isFatal()) return;
    // After a failed search the reset below still runs, but without a block it only clears the two
    // atomics.
    if (!locateChannelBlock(bridgeWindow, channelIndex, block_, stride_))
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kBlockOutsideWindowLine);
    reset();
}

tDREVOKDMAChannel::tDREVOKDMAChannel(void* block, std::uint64_t stride, std::uint32_t channelIndex)
    : active_(false), eventEnables_(0), channelIndex_(channelIndex), block_(block), stride_(stride) {
    reset();
}

tDREVOKDMAChannel::~tDREVOKDMAChannel() = default;

bool tDREVOKDMAChannel::isChannelGeometrySound(std::uint64_t stride, std::uint32_t firstBlock) {
    // A block's registers take 0xA8 = 168 bytes and strides are powers of two, so a stride of 128
    // is refused and 256 is the smallest that passes.
    return stride >= kBlockBytes && firstBlock >= nDREVOKBridge::kOwnRegistersEnd;
}

bool tDREVOKDMAChannel::locateChannelBlock(const tDREVOKBridgeWindow* bridgeWindow, std::uint32_t channelIndex,
                                           void*& block, std::uint64_t& stride) {
    // Cleared first, so that each failing return below leaves a null block and a stride of 0.
    block = nullptr;
    stride = 0;
    if (bridgeWindow == nullptr || bridgeWindow->base == nullptr) return false;
    void* const base = bridgeWindow->base;
    const std::uint32_t capabilities = nDREVOKBridge::read32(base, kChannelCapabilities);
    const std::uint32_t firstBlock = nDREVOKBridge::read32(base, kFirstChannelBlock);
    const std::uint64_t channelStride = nDREVOKBridge::channelStride(capabilities);
    if (!isChannelGeometrySound(channelStride, firstBlock)) return false;
    // In 64 bits: a bridge that no longer answers reads all ones, and a 32-bit sum would wrap such a
    // block back into the window.
    const std::uint64_t offset = std::uint64_t{firstBlock} + std::uint64_t{channelIndex} * channelStride;
    void* const located = deviceRange(base, offset, kBlockBytes, bridgeWindow->size);
    if (located == nullptr) return false;
    block = located;
    stride = channelStride;
    return true;
}

void tDREVOKDMAChannel::setRegisterBlock(void* block, std::uint64_t stride) {
    // Only the new block is reset; the old one gets no stop command.
    block_ = block;
    stride_ = stride;
    reset();
}

void tDREVOKDMAChannel::reset() {
    // Must be zeroed along with the control register, which is overwritten whole below; a stale
    // value would make setEventEnables() skip bits the hardware no longer has.
    eventEnables_.store(0, std::memory_order_release);
    write32(kControl, kResetFirst);
    write32(kCommand, kStop);
    write32(kControl, kResetSecond);
    active_.store(false, std::memory_order_release);
}

void tDREVOKDMAChannel::start(const tDREVOKLink& firstLink, bool flag) {
    // The channel must know its first link before the start command reaches it.
    write64(kFirstLinkAddress, firstLink.busAddress);
    write32(kFirstLinkSize, firstLink.size);
    // Set before the command, so that the end of this run, seen by the drain, is never overwritten.
    active_.store(true, std::memory_order_release);
    write32(kCommand, flag ? kStartWithBit2 : kStart);
}

void tDREVOKDMAChannel::deactivate() { write32(kCommand, kStop); }

// A full reset, so event enables and mode have to be set again before the next start().
void tDREVOKDMAChannel::reactivate() { reset(); }


void tDREVOKDMAChannel::setEventEnables(std::uint32_t bits) {
    if (bits == eventEnables_.load(std::memory_order_acquire)) return;
    eventEnables_.store(bits, std::memory_order_release);
    // The bits must lie within kEventField, whose complement is the keep mask: control 0x08440000
    // with bits 0x02000000 becomes 0x02440000. setMode() rewrites the same register by read and
    // write, so callers must not let the two overlap.
    write32(kControl, (read32(kControl) & kKeepAllButEvents) | bits);
}

void tDREVOKDMAChannel::writeBoundaryAddress(std::uint64_t value) {
    // The address goes first, as the command announces that it has moved.
    write64(kBoundaryAddress, value);
    write32(kCommand, kBoundaryMoved);
}

std::uint64_t tDREVOKDMAChannel::readCurrentAddress() const {
    if (block_ == nullptr) return 0;
    return nDREVOKBridge::read64(block_, kCurrentAddress);
}

void tDREVOKDMAChannel::setMode(std::uint32_t mode, std::uint32_t a, std::uint64_t b, std::uint32_t c,
                                std::uint64_t d) {
    const std::uint32_t control = read32(kControl);
    // Operand groups share mode bits: 0x00040000 writes A and D, 0x00400000 writes A, B and C, and
    // 0x00800000 writes only B and C. The mode itself is written last, once its operands are in
    // place.
    if ((mode & kModeUsesA) != 0) write32(kModeOperandA, a);
    if ((mode & kModeUsesBAndC) != 0) {
        write64(kModeOperandB, b);
        write32(kModeOperandC, c);
    }
    if ((mode & kModeUsesD) != 0) write64(kModeOperandD, d);
    write32(kControl, (control & kKeepAllButMode) | mode);
}

// A channel without a block (one that lay beyond the bridge window) touches nothing.
void tDREVOKDMAChannel::write32(std::uint32_t offset, std::uint32_t value) {
    if (block_ != nullptr) nDREVOKBridge::write32(block_, offset, value);
}

std::uint32_t tDREVOKDMAChannel::read32(std::uint32_t offset) const {
    return block_ != nullptr ? nDREVOKBridge::read32(block_, offset) : 0;
}

void tDREVOKDMAChannel::write64(std::uint32_t offset, std::uint64_t value) {
    if (block_ != nullptr) nDREVOKBridge::write64(block_, offset, value);
}

}  // namespace nQXVEXOR100::nQXADUB000
