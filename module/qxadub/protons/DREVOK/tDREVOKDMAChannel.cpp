#include "qxadub/protons/DREVOK/tDREVOKDMAChannel.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/wep/wepMemory.h>

namespace nQXVEXOR100::nQXADUB000 {

namespace {
constexpr nQXQuarl000::tReportSource kSource("qxadub/protons/DREVOK/tDREVOKDMAChannel");
constexpr std::uint32_t kBlockOutsideWindowLine = 46;

// Bridge capability registers.
constexpr std::uint32_t kBridgeCapabilities = 0x0C;
constexpr std::uint32_t kFirstChannelBlock = 0x1C;

// Channel registers, offsets within the channel's block.
constexpr std::uint32_t kModeOperandB = 0x20;
constexpr std::uint32_t kModeOperandD = 0x28;
constexpr std::uint32_t kModeOperandA = 0x30;
constexpr std::uint32_t kModeOperandC = 0x34;
constexpr std::uint32_t kFirstLinkAddress = 0x48;
constexpr std::uint32_t kFirstLinkSize = 0x50;
constexpr std::uint32_t kControl = 0x54;
constexpr std::uint32_t kCommand = 0x58;
constexpr std::uint32_t kBoundaryAddress = 0x90;
constexpr std::uint32_t kCurrentAddress = 0xA0;
// The channel's registers end with the 64-bit current address.
constexpr std::uint64_t kBlockBytes = kCurrentAddress + 8;

constexpr std::uint32_t kCommandStart = 1;
constexpr std::uint32_t kCommandStop = 2;
constexpr std::uint32_t kCommandStartWithBit2 = 5;
constexpr std::uint32_t kCommandBoundaryMoved = 0x02000000;
constexpr std::uint32_t kControlResetFirst = 1;
constexpr std::uint32_t kControlResetSecond = 2;

// The control bits a write of the event-enable field keeps, and those a mode write keeps.
constexpr std::uint32_t kKeepAllButEvents = 0xF0FF4FFF;
constexpr std::uint32_t kKeepAllButMode = 0xFF00F7FF;
}  // namespace

tDREVOKDMAChannel::tDREVOKDMAChannel(const tDREVOKBridgeWindow* bridgeWindow, std::uint32_t channelIndex)
    : block_(nullptr), stride_(0), active_(false), channelIndex_(channelIndex), eventEnables_(0) {
    locateChannelBlock(bridgeWindow, channelIndex, block_, stride_);
    reset();
}

tDREVOKDMAChannel::tDREVOKDMAChannel(const tDREVOKBridgeWindow* bridgeWindow, std::uint32_t channelIndex,
                                     nQXADUBS100::tStatus& status)
    : block_(nullptr), stride_(0), active_(false), channelIndex_(channelIndex), eventEnables_(0) {
    if (status.isFatal()) return;
    if (!locateChannelBlock(bridgeWindow, channelIndex, block_, stride_))
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kBlockOutsideWindowLine);
    reset();
}

tDREVOKDMAChannel::tDREVOKDMAChannel(void* block, std::uint64_t stride, std::uint32_t channelIndex)
    : block_(block), stride_(stride), active_(false), channelIndex_(channelIndex), eventEnables_(0) {
    reset();
}

tDREVOKDMAChannel::~tDREVOKDMAChannel() = default;

bool tDREVOKDMAChannel::locateChannelBlock(const tDREVOKBridgeWindow* bridgeWindow, std::uint32_t channelIndex,
                                           void*& block, std::uint64_t& stride) {
    auto* const base = static_cast<std::uint8_t*>(bridgeWindow->base);
    const std::uint32_t capabilities = nQXWEP100_memoryRead32(base + kBridgeCapabilities);
    const std::uint32_t firstBlock = nQXWEP100_memoryRead32(base + kFirstChannelBlock);
    stride = std::uint64_t{1} << ((capabilities >> 16) & 0xF);
    // The offset is a 32-bit sum, as the bridge computes it.
    const std::uint32_t offset = channelIndex * static_cast<std::uint32_t>(stride) + firstBlock;
    // A bridge that no longer answers reads all ones: such a block would lie far beyond the BAR.
    if (std::uint64_t{offset} + kBlockBytes > bridgeWindow->size) {
        block = nullptr;
        stride = 0;
        return false;
    }
    block = base + offset;
    return true;
}

void tDREVOKDMAChannel::setRegisterBlock(void* block, std::uint64_t stride) {
    block_ = block;
    stride_ = stride;
    reset();
}

void tDREVOKDMAChannel::reset() {
    eventEnables_.store(0, std::memory_order_release);
    write32(kControl, kControlResetFirst);
    write32(kCommand, kCommandStop);
    write32(kControl, kControlResetSecond);
    active_.store(false, std::memory_order_release);
}

void tDREVOKDMAChannel::start(const tDREVOKLink& firstLink, bool flag) {
    write64(kFirstLinkAddress, firstLink.busAddress);
    write32(kFirstLinkSize, firstLink.size);
    // Set before the command, so that the end of this run, seen by the drain, is never overwritten.
    active_.store(true, std::memory_order_release);
    write32(kCommand, flag ? kCommandStartWithBit2 : kCommandStart);
}

void tDREVOKDMAChannel::deactivate() { write32(kCommand, kCommandStop); }

void tDREVOKDMAChannel::reactivate() { reset(); }

void tDREVOKDMAChannel::handleInterruptStatus(std::uint32_t word) {
    if ((word & kRunEndingEvents) != 0) active_.store(false, std::memory_order_release);
}

void tDREVOKDMAChannel::setEventEnables(std::uint32_t bits) {
    if (bits == eventEnables_.load(std::memory_order_acquire)) return;
    eventEnables_.store(bits, std::memory_order_release);
    write32(kControl, (read32(kControl) & kKeepAllButEvents) | bits);
}

void tDREVOKDMAChannel::writeBoundaryAddress(std::uint64_t value) {
    write64(kBoundaryAddress, value);
    write32(kCommand, kCommandBoundaryMoved);
}

std::uint64_t tDREVOKDMAChannel::readCurrentAddress() const {
    if (block_ == nullptr) return 0;
    return nQXWEP100_memoryRead64(at(kCurrentAddress));
}

void tDREVOKDMAChannel::setMode(std::uint32_t mode, std::uint32_t a, std::uint64_t b, std::uint32_t c,
                                std::uint64_t d) {
    const std::uint32_t control = read32(kControl);
    if ((mode & 0x00440000) != 0) write32(kModeOperandA, a);
    if ((mode & 0x00C00000) != 0) {
        write64(kModeOperandB, b);
        write32(kModeOperandC, c);
    }
    if ((mode & 0x00040000) != 0) write64(kModeOperandD, d);
    write32(kControl, (control & kKeepAllButMode) | mode);
}

// A channel without a block (one that lay beyond the bridge window) touches nothing.
void tDREVOKDMAChannel::write32(std::uint32_t offset, std::uint32_t value) {
    if (block_ != nullptr) nQXWEP100_memoryWrite32(at(offset), value);
}

std::uint32_t tDREVOKDMAChannel::read32(std::uint32_t offset) const {
    return block_ != nullptr ? nQXWEP100_memoryRead32(at(offset)) : 0;
}

void tDREVOKDMAChannel::write64(std::uint32_t offset, std::uint64_t value) {
    if (block_ == nullptr) return;
    nQXWEP100_memoryWrite64(at(offset), value);
}

}  // namespace nQXVEXOR100::nQXADUB000
