/*
 * Connects one bridge DMA channel to the interrupt manager and to a single observer. setObserver
 * stores the observer, registers with the manager and then enables the events. From then on the
 * manager hands over interrupt words, which handleInterrupt filters into observer calls before the
 * channel itself gets the word. The transfer calls go straight to the channel once the status is
 * good and a register block is known to exist.
 */
#include "qxkdx3/tKDX3_DMAChannel.h"

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXKDX3100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/tKDX3_DMAChannel");
constexpr std::uint32_t kNoBlockLine = 40;

namespace nBridge = nQXVEXOR100::nQXADUB000::nDREVOKBridge;

}  // namespace

tKDX3_DMAChannel::tKDX3_DMAChannel(iKDX3InterruptManager* manager,
                                   const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* bridgeWindow,
                                   std::uint32_t channel)
    : observer_(nullptr), channel_(bridgeWindow, channel), manager_(manager), channelNumber_(channel),
      registered_(false) {}

tKDX3_DMAChannel::~tKDX3_DMAChannel() {
    if (!registered_) return;
    nQXHLOG100::tStatus2 local;
    clearObserver(local);
}

bool tKDX3_DMAChannel::hasBlock(nQXHLOG100::tStatus2& status) const {
    if (channel_.hasBlock()) return true;
    kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kNoBlockLine);
    return false;
}

void tKDX3_DMAChannel::handleInterrupt(std::uint32_t interruptWord) {
    // Pairs with the release store in setObserver, so what was written to the observer before that
    // store is visible here. With a null observer the whole word is dropped, handleInterruptStatus
    // included.
    if (observer_.load(std::memory_order_acquire) == nullptr) return;
    // An event must be both raised and enabled: with 27 and 26 raised but only 27 and 15 enabled,
    // only handleEvent27 runs.
    const std::uint32_t events = interruptWord & channel_.getEventEnables() & nBridge::kEventField;
    // In this order, the observer read afresh before each call; plain virtual calls, where calls
    // through member pointers would cost a test and an indirect jump more each.
    if ((events & kEvent27) != 0)
        if (iKDX3_DMAEventObserver* const observer = observer_.load(std::memory_order_acquire))
            observer->handleEvent27();
    // The handler before this one may have stored null through setObserver; the fresh load then
    // skips this call.
    if ((events & kEvent26) != 0)
        if (iKDX3_DMAEventObserver* const observer = observer_.load(std::memory_order_acquire))
            observer->handleEvent26();
    if ((events & kBoundaryEvent) != 0)
        if (iKDX3_DMAEventObserver* const observer = observer_.load(std::memory_order_acquire))
            observer->handleBoundaryEvent();
    if ((events & kEvent15) != 0)
        if (iKDX3_DMAEventObserver* const observer = observer_.load(std::memory_order_acquire))
            observer->handleEvent15();
    // Gets the raw word rather than events, because a run can also end with an event that is not
    // enabled. It comes last, so the observer is called before this word clears the active flag.
    channel_.handleInterruptStatus(interruptWord);
}

void tKDX3_DMAChannel::setObserver(iKDX3_DMAEventObserver* observer, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !hasBlock(status)) return;
    // Stored before the registration, so the first word the manager delivers already finds the
    // observer. It stays stored if the registration fails.
    observer_.store(observer, std::memory_order_release);
    manager_->registerDMAHandler(this, channelNumber_, status);
    // Events of an unregistered channel would raise words that nobody handles.
    if (status.isFatal()) return;
    registered_ = true;
    channel_.setEventEnables(kObservedEvents);
}

void tKDX3_DMAChannel::clearObserver(nQXHLOG100::tStatus2& status) {
    nQXHLOG100::tStatus2 local;
    // Events go off before the manager lets go of the channel, the reverse of the order in
    // setObserver.
    channel_.setEventEnables(0);
    manager_->unregisterDMAHandler(channelNumber_, local);
    // Stays set when unregistering fails, so the destructor tries once more.
    if (!local.isFatal()) registered_ = false;
    status.assign(local);
}

std::uint64_t tKDX3_DMAChannel::readCurrentAddress(nQXHLOG100::tStatus2& status) {
    // A refused call also returns 0, so the caller has to look at the status before using the
    // address.
    if (status.isFatal() || !hasBlock(status)) return 0;
    return channel_.readCurrentAddress();
}

void tKDX3_DMAChannel::writeCommand4() {
    using namespace nBridge::nChannel;
    // There is no status to report into, so without a block the command is silently skipped.
    if (channel_.hasBlock()) nBridge::write32(channel_.getBlock(), kCommand, kCommand4);
}

bool tKDX3_DMAChannel::isActive(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !hasBlock(status)) return false;
    return channel_.isActive();
}

void tKDX3_DMAChannel::start(const nQXVEXOR100::nQXADUB000::tDREVOKLink& firstLink, bool flag,
                             nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !hasBlock(status)) return;
    channel_.start(firstLink, flag);
}

void tKDX3_DMAChannel::stop(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !hasBlock(status)) return;
    channel_.deactivate();
}

void tKDX3_DMAChannel::writeBoundaryAddress(std::uint64_t address, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !hasBlock(status)) return;
    channel_.writeBoundaryAddress(address);
}

std::uint32_t tKDX3_DMAChannel::readStatus() {
    // The 0 given without a block looks the same as a register that reads 0.
    return channel_.hasBlock() ? nBridge::read32(channel_.getBlock(), nBridge::nChannel::kStatus) : 0;
}

std::uint32_t tKDX3_DMAChannel::getChannelNumber() { return channelNumber_; }

}  // namespace nQXKDX3100
