/*
 * Models one device with its properties, BARs, open handles and a single interrupt registration.
 * The device lock, shared by all nodes, guards the properties, BARs and handle list; the interrupt
 * lock guards the registration and stays held during a dispatch, so unregistering from another
 * thread waits for the callbacks to finish. An interrupt raised while nobody is registered is
 * remembered and queued at the next registration. The node deletes itself: on removal if no handle
 * is open, otherwise when the last handle is released.
 */
#include "tDeviceNode.h"

#include "statusCode.h"
#include "tDeviceHandle.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/executionLevel.h>
#include <qx/bench/testbench.h>
#include <qx/dub/memory.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace qxdub {

std::recursive_mutex& deviceLock() {
    static std::recursive_mutex lock;
    return lock;
}

tDeviceNode::tDeviceNode(std::uint32_t kind, std::uint32_t classCode, std::uint32_t deviceNumber)
    : kind_(kind), classCode_(classCode), deviceNumber_(deviceNumber) {}

// Queued deliveries hold this pointer, so they are dropped, and one running on another thread is
// waited for, before the members go.
tDeviceNode::~tDeviceNode() { qxbench::cancelInterrupts(this); }

std::int32_t tDeviceNode::readFault(std::uint32_t id) const {
    const auto it = readFaults_.find(id);
    return it == readFaults_.end() ? 0 : it->second;
}

std::uint32_t tDeviceNode::getClassCode(std::int32_t* status) {
    if (holdsError(status)) return 0;
    return classCode_;
}

std::uint32_t tDeviceNode::getU32Property(std::uint32_t id, std::int32_t* status) {
    if (holdsError(status)) return 0;
    std::lock_guard<std::recursive_mutex> guard(deviceLock());
    // An injected fault wins over a stored value, and even a warning makes the read return 0.
    if (const std::int32_t fault = readFault(id)) {
        report(status, fault);
        return 0;
    }
    const auto it = properties_.find(id);
    // Only the size is checked, not the type; a missing property and one of the wrong size give
    // the same code.
    if (it == properties_.end() || it->second.bytes.size() != 4) {
        report(status, kInvalidArgument);
        return 0;
    }
    const auto& b = it->second.bytes;
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

std::uint32_t tDeviceNode::getFourCharCodeProperty(std::uint32_t id, std::int32_t* status) {
    if (holdsError(status)) return 0;
    std::lock_guard<std::recursive_mutex> guard(deviceLock());
    if (const std::int32_t fault = readFault(id)) {
        report(status, fault);
        return 0;
    }
    const auto it = fourCharCodes_.find(id);
    if (it == fourCharCodes_.end()) {
        report(status, kInvalidArgument);
        return 0;
    }
    return it->second;
}

tDevicePropertyRecord* tDeviceNode::readProperty(std::uint32_t id, std::int32_t* status) {
    if (holdsError(status)) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(deviceLock());
    if (const std::int32_t fault = readFault(id)) {
        report(status, fault);
        return nullptr;
    }
    const auto it = properties_.find(id);
    // An absent property gives null with the status untouched, unlike the two getters above, which
    // report an error.
    if (it == properties_.end()) return nullptr;
    const auto& bytes = it->second.bytes;
    std::int32_t code = 0;
    // Header and bytes share one block, so a 6-byte property takes the record's size plus 6. The
    // caller gets a copy that later writes do not change.
    void* memory = _memNewUsingCRT(sizeof(tDevicePropertyRecord) + bytes.size(), 4, &code);
    if (memory == nullptr) {
        report(status, kOutOfMemory);
        return nullptr;
    }
    auto* record = new (memory) tDevicePropertyRecord{it->second.type, static_cast<std::int32_t>(bytes.size())};
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!bytes.empty()) std::memcpy(record->data(), bytes.data(), bytes.size());
    return record;
}

void tDeviceNode::writeProperty(std::uint32_t id, const tDevicePropertyRecord* record, std::int32_t* status) {
    if (holdsError(status)) return;
    if (record == nullptr) {
        report(status, kNullArgument);
        return;
    }
    // A negative size would turn into a huge one in the cast to size_t below.
    if (record->size < 0 || record->size > kMaxPropertySize) {
        report(status, kInvalidArgument);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(deviceLock());
    setProperty(id, record->type, record->data(), static_cast<std::size_t>(record->size));
}

iDeviceHandle* tDeviceNode::openHandle(std::int32_t* status) {
    if (holdsError(status)) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(deviceLock());
    std::int32_t code = 0;
    void* memory = _memNewUsingCRT(sizeof(tDeviceHandle), 4, &code);
    if (memory == nullptr) {
        report(status, kOutOfMemory);
        return nullptr;
    }
    auto* handle = new (memory) tDeviceHandle(this);
    handles_.push_back(handle);
    return handle;
}

void tDeviceNode::releaseHandle(iDeviceHandle* handle, std::int32_t*) {
    if (handle == nullptr) return;
    tDeviceHandle* own = nullptr;
    bool last = false;
    {
        std::lock_guard<std::recursive_mutex> guard(deviceLock());
        const auto it = std::find(handles_.begin(), handles_.end(), handle);
        if (it == handles_.end()) {
            qxbench::reportFailure("device handle released through a node that did not open it");
            return;
        }
        own = *it;
        handles_.erase(it);
        // Decided under the lock but acted on last, because undoing the leftovers still uses this
        // node.
        last = !inTree_ && handles_.empty();
    }
    // Outside the device lock: undoing a registration waits for an interrupt dispatch in progress.
    if (const unsigned left = own->undoLeftovers())
        qxbench::reportFailure("device handle released with %u BAR mappings or interrupt registrations", left);
    // The handle was built by placement new in the allocator's memory, so it is destroyed and
    // freed in two steps.
    own->~tDeviceHandle();
    _memDelete(own);
    if (last) delete this;
}

// The caller holds the device lock. An existing property loses both its old type and its old
// bytes.
void tDeviceNode::setProperty(std::uint32_t id, std::int32_t type, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    properties_[id] = tProperty{type, std::vector<std::uint8_t>(bytes, bytes + size)};
}

void tDeviceNode::failRead(std::uint32_t id, std::int32_t code) {
    if (code == 0) readFaults_.erase(id);
    else readFaults_[id] = code;
}

void tDeviceNode::addBAR(qxbench::tRegisterFile& file) {
    const auto index = static_cast<std::uint32_t>(bars_.size());
    bars_.push_back({&file, {index, iDeviceHandle::kMemoryBAR, file.size()}});
}

const tBARResource* tDeviceNode::bar(std::uint32_t index) const {
    return index < bars_.size() ? &bars_[index].resource : nullptr;
}

// There is no range check: the index must be one for which bar() gave a resource, as mapBAR
// ensures.
void* tDeviceNode::barBase(std::uint32_t index) const { return bars_[index].file->base(); }

// The interrupt lock is released before the device lock is taken, so the two are not held together
// here. Clearing the registration first means that later raises reach no resolver.
void tDeviceNode::remove() {
    {
        std::lock_guard<std::recursive_mutex> interrupts(interruptLock_);
        registration_ = 0;
        registrant_ = nullptr;
        primary_ = secondary_ = nullptr;
    }
    std::unique_lock<std::recursive_mutex> guard(deviceLock());
    inTree_ = false;
    // Handles that are still open find no BAR from now on, so their queries fail with
    // kInvalidArgument.
    bars_.clear();
    if (!handles_.empty()) {
        qxbench::reportFailure("device node removed with %zu handles open", handles_.size());
        return;
    }
    // The destructor may wait for a delivery on another thread, and that delivery's callbacks may
    // need the device lock.
    guard.unlock();
    delete this;
}

std::uint64_t tDeviceNode::registerInterrupt(tDeviceHandle* handle, std::uint32_t interruptId,
                                             iBusInterruptResolver* primary, iBusInterruptResolver* secondary,
                                             std::int32_t* status) {
    // Numbers start at 1 because 0 means no registration, and they are shared by all nodes, so an
    // old number does not match a newer registration.
    static std::atomic<std::uint64_t> nextRegistration{1};
    std::uint64_t registration = 0;
    bool missed = false;
    {
        std::lock_guard<std::recursive_mutex> guard(interruptLock_);
        // One registration per node, whichever handle asks.
        if (registration_ != 0) {
            report(status, kInvalidArgument);
            return 0;
        }
        registration_ = nextRegistration++;
        registrant_ = handle;
        interruptId_ = interruptId;
        primary_ = primary;
        secondary_ = secondary;
        registration = registration_;
        missed = missed_;
        missed_ = false;
    }
    // Delivered later by the bench's pump, never inside the driver's registration call; queued outside
    // the lock, which the delivery takes.
    if (missed) qxbench::queueInterrupt(this, [this] { return raiseInterrupt(); });
    return registration;
}

bool tDeviceNode::unregisterInterrupt(tDeviceHandle* handle, std::uint64_t registration) {
    std::lock_guard<std::recursive_mutex> guard(interruptLock_);
    // Number and handle must both match; after a removal nothing does, and the call changes
    // nothing.
    if (registration_ == 0 || registration_ != registration || registrant_ != handle) return false;
    registration_ = 0;
    registrant_ = nullptr;
    primary_ = secondary_ = nullptr;
    return true;
}

// Returns whether the primary claimed this raise. A raise that is only counted or remembered
// returns false.
bool tDeviceNode::raiseInterrupt() {
    std::lock_guard<std::recursive_mutex> guard(interruptLock_);
    // The lock is recursive, so only the dispatching thread can get here with the flag set; other
    // threads wait at the lock.
    if (dispatching_) {
        // Raised from one of our own callbacks: the line stays asserted until the current one is done.
        ++pending_;
        return false;
    }
    // This is a flag, not a count: several raises before a registration lead to one queued
    // delivery.
    if (primary_ == nullptr) {
        missed_ = true;
        return false;
    }
    dispatching_ = true;
    bool first = true;
    bool firstClaimed = false;
    do {
        // The first pass serves the raise that started the dispatch and was never counted. If it
        // raises twice more, pending_ is 2 and three passes run in all.
        if (!first) --pending_;
        bool claimed = false;
        // Tested afresh in each pass, since a callback may have unregistered; the raises still
        // counted are then used up without a call.
        if (primary_ != nullptr) {
            qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kInterrupt);
            claimed = primary_->resolve(interruptId_) != 0;
        }
        // The primary may have unregistered, so the secondary is read afresh.
        if (claimed && secondary_ != nullptr) {
            qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
            secondary_->resolve(interruptId_);
        }
        // Later passes belong to nested raises, whose callers were already told false.
        if (first) firstClaimed = claimed;
        first = false;
    } while (pending_ > 0);
    dispatching_ = false;
    return firstClaimed;
}

}  // namespace qxdub
