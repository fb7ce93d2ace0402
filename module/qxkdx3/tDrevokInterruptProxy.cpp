/*
 * Connects the platform's interrupt registration to the interrupt manager and passes the manager's
 * notifications on to resolver lists. The primary handler asks the manager to claim an interrupt;
 * the secondary handler has the manager drain it and then writes to the bridge. The manager calls
 * back into the proxy through handleStatusPush and handleIOInterrupt, which walk the two lists.
 * Those lists have no lock, so resolvers are added before attach and removed after detach, with
 * registration_ serving as the attached flag that enforces this.
 */
#include "qxkdx3/tDrevokInterruptProxy.h"

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXKDX3100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/tDrevokInterruptProxy");

// These numbers go into kSource.report beside the code. Several refusals share a code, so the
// number tells them apart: a resolver added twice gives kMissingObject with 269 in the status-push
// list and with 322 in the I/O list.
constexpr std::uint32_t kNullArgumentLine = 175;
constexpr std::uint32_t kDuplicateStatusPushLine = 269;
constexpr std::uint32_t kStatusPushListLine = 273;
constexpr std::uint32_t kStatusPushRangeLine = 277;
constexpr std::uint32_t kStatusPushRemovalLine = 296;
constexpr std::uint32_t kDuplicateIOLine = 322;
constexpr std::uint32_t kIOListLine = 335;
constexpr std::uint32_t kIORemovalLine = 352;
constexpr std::uint32_t kAttachedLine = 380;

namespace nBridge = nQXVEXOR100::nQXADUB000::nDREVOKBridge;
// The processors that may run the callbacks: any.
constexpr std::uint32_t kAnyProcessor = 0x7FFFFFFF;

void writeControl(const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* window, std::uint32_t value) {
    nBridge::write32(window->base, nBridge::kInterruptControl, value);
}

// Index of the resolver's first entry, or the list's size.
template <typename tEntry>
std::size_t find(const nQXVEXOR100::nQXADUB000::tVector<tEntry>& list, const iInterruptResolver* resolver) {
    // A linear search by pointer identity. A result equal to list.size() means the resolver is
    // absent, so callers compare with the size before they use the index.
    std::size_t i = 0;
    while (i < list.size() && list.data()[i].resolver != resolver) ++i;
    return i;
}

template <typename tEntry> bool append(nQXVEXOR100::nQXADUB000::tVector<tEntry>& list, const tEntry& entry) {
    list._insert(list.size(), 1);
    // The failure flag is tested before the new slot is written, because without the growth there
    // is no such slot and size() - 1 would name another element or wrap on an empty list.
    if (list.allocationFailed()) return false;
    list.data()[list.size() - 1] = entry;
    return true;
}

// A list that once failed to grow says so on every later change; the removal is made all the same,
// so that a resolver about to go is never called again.
template <typename tEntry>
void remove(nQXVEXOR100::nQXADUB000::tVector<tEntry>& list, const iInterruptResolver* resolver,
            nQXHLOG100::tStatus2& status, std::uint32_t line) {
    const std::size_t i = find(list, resolver);
    if (i < list.size()) list._erase(i, 1);
    if (list.allocationFailed()) kSource.report(status, nStatusCode::kOutOfMemory, line);
}

}  // namespace

std::int32_t tDrevokInterruptProxy::tPrimaryInterruptHandler::resolve(std::uint32_t) {
    // A 1 tells the platform that the manager claimed the interrupt, a 0 that it did not. The
    // interrupt id is ignored, since the handler is bound to one manager.
    return manager_->handlePrimaryInterrupt() ? 1 : 0;
}

tDrevokInterruptProxy::tSecondaryInterruptHandler::~tSecondaryInterruptHandler() {
    manager_ = nullptr;
    bridgeWindow_ = nullptr;
}

void tDrevokInterruptProxy::tSecondaryInterruptHandler::bind(
    iKDX3InterruptManager* manager, const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* bridgeWindow) {
    manager_ = manager;
    bridgeWindow_ = bridgeWindow;
}

std::int32_t tDrevokInterruptProxy::tSecondaryInterruptHandler::resolve(std::uint32_t) {
    // The drain comes first because the write that follows reports it as done to the bridge.
    manager_->handleSecondaryInterrupt();
    // The bridge is told after each drain.
    writeControl(bridgeWindow_, nBridge::kDrainDone);
    return 1;
}

tDrevokInterruptProxy::tDrevokInterruptProxy(iKDX3InterruptManager* manager, std::uint32_t interruptId,
                                             iDeviceHandle* deviceHandle,
                                             const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* bridgeWindow,
                                             std::uint32_t simulated, nQXHLOG100::tStatus2& status)
    : manager_(manager), registration_(0), interruptId_(interruptId), deviceHandle_(deviceHandle),
      bridgeWindow_(bridgeWindow), simulated_(simulated), secondary_(), primary_(), statusPushList_(),
      ioList_(), lineRegistered_{0, 0} {
    // On a failed status or a null collaborator both handlers stay unbound. attach repeats the
    // isBound check, so the unbound handlers are not registered.
    if (status.isFatal() || !isBound(status)) return;
    primary_.bind(manager_);
    secondary_.bind(manager_, bridgeWindow_);
}

tDrevokInterruptProxy::~tDrevokInterruptProxy() {
    // Detaching comes before the rest so that callbacks have ended before the I/O lines are given
    // up and the lists are destroyed. A destructor has no caller's status, hence the local ones.
    if (registration_ != 0) {
        nQXHLOG100::tStatus2 local;
        detach(local);
    }
    if (bridgeWindow_ != nullptr && simulated_ != 0) writeControl(bridgeWindow_, nBridge::kInterruptEnable);
    if (manager_ == nullptr) return;
    if (bridgeWindow_ != nullptr) readInterruptControl();
    for (std::uint32_t line = 0; line < 2; ++line) {
        if (lineRegistered_[line] == 0) continue;
        nQXHLOG100::tStatus2 local;
        manager_->unregisterIOHandler(line, local);
        lineRegistered_[line] = 0;
    }
}

// The interrupt paths walk the lists without a lock: an attached proxy refuses to change them.
bool tDrevokInterruptProxy::isDetached(nQXHLOG100::tStatus2& status) const {
    // The registration number doubles as the state: zero means detached, anything else attached.
    if (registration_ == 0) return true;
    kSource.report(status, nStatusCode::kInvalidArgument, kAttachedLine);
    return false;
}

bool tDrevokInterruptProxy::isBound(nQXHLOG100::tStatus2& status) const {
    if (manager_ != nullptr && deviceHandle_ != nullptr && bridgeWindow_ != nullptr) return true;
    kSource.report(status, nStatusCode::kMissingObject, kNullArgumentLine);
    return false;
}

// The value is not used: the read only makes earlier writes reach the bridge.
std::uint32_t tDrevokInterruptProxy::readInterruptControl() const {
    return nBridge::read32(bridgeWindow_->base, nBridge::kInterruptControl);
}

void tDrevokInterruptProxy::attach(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !isBound(status)) return;
    if (registration_ != 0) {
        kSource.report(status, nStatusCode::kInvalidArgument, kAttachedLine);
        return;
    }
    // The platform writes its result straight into status.code, so the isFatal test below covers
    // both the registration and the manager's acceptance of this handler.
    registration_ =
        deviceHandle_->registerInterrupt(kAnyProcessor, interruptId_, &primary_, &secondary_, &status.code);
    manager_->setStatusPushHandler(this, status);
    if (!status.isFatal()) return;
    nQXHLOG100::tStatus2 local;
    detach(local);
    status.assign(local);
}

void tDrevokInterruptProxy::detach(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || registration_ == 0) return;
    // The manager's handler is cleared through a status of its own. Next the bridge is read to
    // push out earlier writes, then the callbacks are unregistered. registration_ is zeroed last,
    // which opens the lists to changes again.
    nQXHLOG100::tStatus2 local;
    manager_->clearStatusPushHandler(local);
    status.assign(local);
    readInterruptControl();
    deviceHandle_->unregisterInterrupt(&registration_, nullptr);
    registration_ = 0;
}

void tDrevokInterruptProxy::addStatusPushHandler(iInterruptResolver* resolver, std::uint32_t byteOffset,
                                                 std::uint32_t size, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !isDetached(status)) return;
    // The resolver reads its bytes in the status area: a range past its end would read beyond it.
    if (manager_ != nullptr && std::uint64_t{byteOffset} + size > manager_->getStatusAreaSize()) {
        // The sum is formed in 64 bits so that it cannot wrap: byteOffset 0xFFFFFFFC with size 8
        // gives 0x100000004 and is refused, where a 32-bit sum would give 4 and pass. A range that
        // ends exactly at the area's size is accepted.
        kSource.report(status, nStatusCode::kInvalidArgument, kStatusPushRangeLine);
        return;
    }
    if (statusPushList_.allocationFailed()) {
        kSource.report(status, nStatusCode::kOutOfMemory, kStatusPushListLine);
        return;
    }
    // A resolver may stand in this list once, whatever its offset, because the search compares the
    // resolver alone.
    if (find(statusPushList_, resolver) < statusPushList_.size()) {
        kSource.report(status, nStatusCode::kMissingObject, kDuplicateStatusPushLine);
        return;
    }
    if (!append(statusPushList_, tStatusPushEntry{resolver, byteOffset}))
        kSource.report(status, nStatusCode::kOutOfMemory, kStatusPushListLine);
}

void tDrevokInterruptProxy::removeStatusPushHandler(iInterruptResolver* resolver, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !isDetached(status)) return;
    remove(statusPushList_, resolver, status, kStatusPushRemovalLine);
}

void tDrevokInterruptProxy::addIOHandler(iInterruptResolver* resolver, std::uint32_t line,
                                         nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !isBound(status) || !isDetached(status)) return;
    if (ioList_.allocationFailed()) {
        kSource.report(status, nStatusCode::kOutOfMemory, kIOListLine);
        return;
    }
    if (find(ioList_, resolver) < ioList_.size()) {
        kSource.report(status, nStatusCode::kMissingObject, kDuplicateIOLine);
        return;
    }
    // The manager refuses a line other than 0 and 1.
    if (line > 1 || lineRegistered_[line] == 0) {
        manager_->registerIOHandler(this, line, status);
        if (status.isFatal()) return;
        lineRegistered_[line] = 1;
    }
    if (!append(ioList_, tIOEntry{resolver, line})) kSource.report(status, nStatusCode::kOutOfMemory, kIOListLine);
}

void tDrevokInterruptProxy::removeIOHandler(iInterruptResolver* resolver, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !isDetached(status)) return;
    // The line's registration is left in place, so a resolver added to that line later needs no
    // second call to the manager.
    remove(ioList_, resolver, status, kIORemovalLine);
}

std::int32_t tDrevokInterruptProxy::handleStatusPush(const void* pushedBlock) {
    // Later non-zero results replace earlier ones: resolvers that return 1, 0 and 2 give 2, and an
    // empty list gives 0.
    std::int32_t result = 0;
    for (std::size_t i = 0; i < statusPushList_.size(); ++i) {
        const tStatusPushEntry& entry = statusPushList_.data()[i];
        // A fresh status for each resolver, so that one resolver's failure does not silence the next.
        nQXHLOG100::tStatus2 local;
        // The offset counts bytes and is added before the cast to 16-bit words, so byteOffset 6
        // hands the resolver the block from its fourth word on.
        const auto* words =
            reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(pushedBlock) + entry.byteOffset);
        const std::int32_t r = entry.resolver->resolve(words, local);
        if (r != 0) result = r;
    }
    return result;
}

void tDrevokInterruptProxy::handleIOInterrupt(std::uint32_t line) {
    // The size is read anew after each call.
    for (std::size_t i = 0; i < ioList_.size(); ++i) {
        // Both lines share one list, so entries of the other line are skipped here. An I/O
        // interrupt brings no pushed block, hence the null words, and the resolver's result is
        // dropped.
        if (ioList_.data()[i].line != line) continue;
        nQXHLOG100::tStatus2 local;
        ioList_.data()[i].resolver->resolve(nullptr, local);
    }
}

}  // namespace nQXKDX3100
