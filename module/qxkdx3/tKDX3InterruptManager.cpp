/*
 * Keeps the table of interrupt consumers at thread level and serves them at deferred level.
 * Registration stores a handler before enabling its source, and removal disables the source before
 * clearing the handler, so an enabled source has its handler in place. sourceMask_ and
 * ioSourceMask_, both guarded by the registration mutex, together decide whether the bridge
 * interrupt stays on. handlePrimaryInterrupt claims an interrupt; handleSecondaryInterrupt then
 * empties the word buffer and re-arms the bridge.
 */
#include "qxkdx3/tKDX3InterruptManager.h"

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxadub/protons/synchronization/tAutoLock.h"
#include "qxadub/quarks/memory.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXKDX3100 {
namespace {

using nQXVEXOR100::nQXADUB000::tAutoLock;
using nQXVEXOR100::nQXADUB000::tDREVOKInterruptManager;
using nQXVEXOR100::nQXADUBS100::tStatus;

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/tKDX3InterruptManager");
constexpr std::uint32_t kTableLine = 127;
constexpr std::uint32_t kLineLine = 143;
constexpr std::uint32_t kChannelLine = 151;

namespace nBridge = nQXVEXOR100::nQXADUB000::nDREVOKBridge;

constexpr std::uint32_t kStatusPushSource = 1;
// Indexed by line. The same bits select a line in configureInterrupts and mark it in a drained
// word.
constexpr std::uint32_t kLineSources[2] = {tDREVOKInterruptManager::kIOLine0, tDREVOKInterruptManager::kIOLine1};

// Bit 0 belongs to the status push, so channel 0 gives 0x2 and channel 30 gives 0x80000000.
// Channel 31 would shift by 32, which is undefined for a 32-bit value; kMaximumChannels keeps it
// out.
std::uint32_t channelSource(std::uint32_t channel) { return std::uint32_t{1} << (channel + 1); }

}  // namespace

// Being noexcept, this may return null, and the new expression then skips the constructor and
// yields null; the status holds the reason.
void* tKDX3InterruptManager::operator new(std::size_t size, tStatus& status) noexcept {
    return nQXVEXOR100::nQXADUB000::allocateKernelMemory(size, status);
}

void tKDX3InterruptManager::operator delete(void* memory) noexcept {
    nQXVEXOR100::nQXADUB000::freeKernelMemory(memory);
}

// Members are built in the order the class declares them: constructionStatus_ must stay ahead of
// bridge_ and registrationMutex_, which report into it while they are being built.
tKDX3InterruptManager::tKDX3InterruptManager(const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* bridgeWindow,
                                             nQXVEXOR100::nQXADUB000::tDMAConfiguration& configuration,
                                             std::uint32_t a, std::uint32_t b, bool claimAlways,
                                             std::uint32_t channelCount, nQXHLOG100::tStatus2& status)
    : dmaHandlers_(), spinLock_(nullptr), constructionStatus_(), statusPushHandler_(nullptr),
      bridge_(bridgeWindow, configuration, a, b, claimAlways, constructionStatus_), ioHandlers_{nullptr, nullptr},
      ioSourceMask_(0), sourceMask_(0), registrationMutex_(constructionStatus_) {
    // The spin lock is created only once the bridge and the mutex have succeeded, so an earlier
    // failure leaves it null.
    if (!constructionStatus_.isFatal()) {
        spinLock_ = nQXWEP100_createSpinLock();
        if (spinLock_ == nullptr) constructionStatus_.setCode(nStatusCode::kALResourceFailure, "", "", 0);
    }
    // The record is of the code-only form: the code arrives without component, file or line.
    nQXVEXOR100::nQXADUBS100::convertToStatus2(constructionStatus_, status);
    if (status.isFatal()) return;
    // More channels than the source mask has bits for are never registered.
    dmaHandlers_._insert(0, channelCount < kMaximumChannels ? channelCount : kMaximumChannels);
    // The failure goes to two places: the caller's status, and the stored record that makes
    // isUsable refuse later registrations.
    if (dmaHandlers_.allocationFailed()) {
        kSource.report(status, nStatusCode::kOutOfMemory, kTableLine);
        constructionStatus_.setCode(nStatusCode::kOutOfMemory, "", "", 0);
    }
}

tKDX3InterruptManager::~tKDX3InterruptManager() {
    // Null when construction failed before or at the creation of the lock.
    if (spinLock_ != nullptr) nQXWEP100_destroySpinLock(spinLock_);
    spinLock_ = nullptr;
}

bool tKDX3InterruptManager::isUsable(nQXHLOG100::tStatus2& status) const {
    if (!constructionStatus_.isFatal()) return true;
    nQXVEXOR100::nQXADUBS100::convertToStatus2(constructionStatus_, status);
    return false;
}

bool tKDX3InterruptManager::isChannelValid(std::uint32_t channel, nQXHLOG100::tStatus2& status) const {
    // The table size is the limit, not the count asked for: a request for 40 channels gives 31
    // entries, so channels 0 to 30 pass.
    if (channel < dmaHandlers_.size()) return true;
    kSource.report(status, nStatusCode::kInvalidArgument, kChannelLine);
    return false;
}

bool tKDX3InterruptManager::isLineValid(std::uint32_t line, nQXHLOG100::tStatus2& status) const {
    // Guards the index into both ioHandlers_ and kLineSources, which have two entries each.
    if (line < 2) return true;
    kSource.report(status, nStatusCode::kInvalidArgument, kLineLine);
    return false;
}

// The caller holds the spin lock.
void tKDX3InterruptManager::writeControl(std::uint32_t value) {
    nBridge::write32(bridge_.getBridgeWindow()->base, nBridge::kInterruptControl, value);
}

// For callers that do not hold the spin lock. Code that already holds it must use writeControl,
// since taking the lock a second time would deadlock.
void tKDX3InterruptManager::writeControlLocked(std::uint32_t value) {
    nQXWEP100_acquireSpinLockDPC(spinLock_);
    writeControl(value);
    nQXWEP100_releaseSpinLockDPC(spinLock_);
}

// Under the spin lock, so that a drain in progress has ended before a handler is replaced or
// cleared: once this returns, the old handler is not running and will not be called.
template <typename tHandler> void tKDX3InterruptManager::store(tHandler*& field, tHandler* handler) {
    nQXWEP100_acquireSpinLockDPC(spinLock_);
    field = handler;
    nQXWEP100_releaseSpinLockDPC(spinLock_);
}

// The mask is bookkeeping: the register receives only the enable value, written again even if the
// interrupt is already on.
void tKDX3InterruptManager::enableSources(std::uint32_t mask) {
    sourceMask_ |= mask;
    if (sourceMask_ != 0) writeControlLocked(nBridge::kInterruptEnable);
}

void tKDX3InterruptManager::disableSources(std::uint32_t mask) {
    // With sourceMask_ 0x5 (status push and channel 1), removing 0x4 leaves 0x1 and the interrupt
    // stays on. Removing 0x1 next leaves 0, which masks it unless an I/O line is still selected.
    const std::uint32_t remaining = sourceMask_ & ~mask;
    if (remaining == 0 && ioSourceMask_ == 0) writeControlLocked(nBridge::kInterruptMask);
    sourceMask_ = remaining;
}

void tKDX3InterruptManager::setStatusPushHandler(iDREVOKStatusPushInterruptHandler* handler,
                                                 nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !isUsable(status)) return;
    tAutoLock<tADUBMutex> guard(registrationMutex_);
    // Stored before the source is enabled, so that the first interrupt finds the handler.
    store(statusPushHandler_, handler);
    enableSources(kStatusPushSource);
}

void tKDX3InterruptManager::clearStatusPushHandler(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !isUsable(status)) return;
    tAutoLock<tADUBMutex> guard(registrationMutex_);
    // The source goes first, while the handler is still in place for a drain that is already under
    // way.
    disableSources(kStatusPushSource);
    store<iDREVOKStatusPushInterruptHandler>(statusPushHandler_, nullptr);
}

void tKDX3InterruptManager::registerIOHandler(iDREVOKIOInterruptHandler* handler, std::uint32_t line,
                                              nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !isUsable(status) || !isLineValid(line, status)) return;
    tAutoLock<tADUBMutex> guard(registrationMutex_);
    store(ioHandlers_[line], handler);
    ioSourceMask_ |= kLineSources[line];
    // With a source selected this also enables the interrupt.
    nQXWEP100_acquireSpinLockDPC(spinLock_);
    // The whole mask is passed, not just the new line, so a line registered earlier stays
    // selected.
    bridge_.configureInterrupts(ioSourceMask_);
    nQXWEP100_releaseSpinLockDPC(spinLock_);
}

void tKDX3InterruptManager::unregisterIOHandler(std::uint32_t line, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !isUsable(status) || !isLineValid(line, status)) return;
    tAutoLock<tADUBMutex> guard(registrationMutex_);
    // Worked out before the lock is taken; the mutex keeps ioSourceMask_ from changing meanwhile.
    const std::uint32_t remaining = ioSourceMask_ & ~kLineSources[line];
    nQXWEP100_acquireSpinLockDPC(spinLock_);
    // Deselecting the last line masks the interrupt; other consumers need it enabled again.
    bridge_.configureInterrupts(remaining);
    // Done in the same hold of the spin lock as the deselection, so no drain can run between the
    // masking and this enable. The lock is held, hence writeControl.
    if (remaining == 0 && sourceMask_ != 0) writeControl(nBridge::kInterruptEnable);
    nQXWEP100_releaseSpinLockDPC(spinLock_);
    ioSourceMask_ = remaining;
    store<iDREVOKIOInterruptHandler>(ioHandlers_[line], nullptr);
}

void tKDX3InterruptManager::registerDMAHandler(iDREVOKDMAInterruptHandler* handler, std::uint32_t channel,
                                               nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !isUsable(status) || !isChannelValid(channel, status)) return;
    tAutoLock<tADUBMutex> guard(registrationMutex_);
    // The index was checked above, and the table keeps its size after construction.
    store(dmaHandlers_.data()[channel], handler);
    enableSources(channelSource(channel));
}

void tKDX3InterruptManager::unregisterDMAHandler(std::uint32_t channel, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !isUsable(status) || !isChannelValid(channel, status)) return;
    tAutoLock<tADUBMutex> guard(registrationMutex_);
    // Channel n is bit n + 1, so channel 1 withdraws 0x4 and leaves the other channels' bits
    // alone.
    disableSources(channelSource(channel));
    store<iDREVOKDMAInterruptHandler>(dmaHandlers_.data()[channel], nullptr);
}

// Takes neither lock: at interrupt level it may have interrupted the holder of the spin lock on
// the same processor, and waiting would never end.
bool tKDX3InterruptManager::handlePrimaryInterrupt() { return bridge_.claimInterrupt(); }

void tKDX3InterruptManager::handleSecondaryInterrupt() {
    // A manager whose construction failed has no programmed buffer to drain.
    if (constructionStatus_.isFatal()) return;
    nQXWEP100_acquireSpinLockDPC(spinLock_);
    // The pushed block is memory the bridge wrote: synced before the handler reads it.
    bridge_.synchronizeForProcessor();
    // The pushed status lies directly behind the interrupt words in the same buffer. The handler
    // is called on each drain, whatever raised the interrupt, because no word is checked for it.
    if (statusPushHandler_ != nullptr)
        statusPushHandler_->handleStatusPush(bridge_.getWords() + bridge_.getWordCount());
    // The table is sized once by the constructor; its entries change only under the lock held here.
    iDREVOKDMAInterruptHandler* const* const handlers = dmaHandlers_.data();
    const std::size_t channels = dmaHandlers_.size();
    std::uint32_t word = 0;
    // At least one word is taken. A word of 0 matches no line and has no further-words bit, so it
    // ends the loop without calling a handler.
    do {
        word = bridge_.dequeueInterrupt();
        if ((word & nBridge::kDMAWord) != 0) {
            const std::uint32_t channel = word & nBridge::kWordChannelField;
            // A word of a channel outside the table or without a handler is dropped.
            if (channel < channels)
                if (iDREVOKDMAInterruptHandler* const handler = handlers[channel]) handler->handleInterrupt(word);
        } else {
            // One word can carry both lines, so each is tested by itself.
            for (std::uint32_t line = 0; line < 2; ++line)
                if ((word & kLineSources[line]) != 0 && ioHandlers_[line] != nullptr)
                    ioHandlers_[line]->handleIOInterrupt(line);
        }
    } while ((word & nBridge::kMoreWords) != 0);
    // Re-armed only after the last word, and still under the lock, so that no registration writes
    // the control register in between.
    bridge_.rearm();
    nQXWEP100_releaseSpinLockDPC(spinLock_);
}

}  // namespace nQXKDX3100
