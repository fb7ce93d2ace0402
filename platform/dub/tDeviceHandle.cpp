/*
 * Gives a driver access to one device: it checks BAR requests against the node's BARs, keeps a
 * list of the mappings it made, and passes interrupt registration on to the node. BAR lookups run
 * under the device lock, while registration relies on the node's interrupt lock. When the handle
 * is released, the node calls undoLeftovers before it destroys the handle, so the node must
 * outlive it.
 */
#include "tDeviceHandle.h"

#include "statusCode.h"
#include "tDeviceNode.h"

#include <qx/bench/testbench.h>
#include <qx/dub/memory.h>

#include <new>

namespace qxdub {

tDeviceHandle::~tDeviceHandle() = default;

const tBARResource* tDeviceHandle::queryBAR(std::uint32_t index, std::uint32_t type, std::uint32_t,
                                            std::int32_t* status) {
    if (holdsError(status)) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(deviceLock());
    const tBARResource* resource = node_->bar(index);
    if (resource == nullptr || type != resource->type) {
        report(status, kInvalidArgument);
        return nullptr;
    }
    // Points into the node's own BAR table, which is cleared when the device is removed.
    return resource;
}

tBARMapping* tDeviceHandle::mapBAR(std::uint32_t, std::uint32_t barMask, std::uint64_t offset, std::uint64_t size,
                                   std::int32_t* status) {
    if (holdsError(status)) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(deviceLock());
    const std::int32_t outcome = node_->mapStatus();
    if (outcome < 0) {
        report(status, outcome);
        return nullptr;
    }
    // Exactly one bit may be set: mask 0x4 selects BAR 2, while 0 and 0x6 are refused.
    const bool oneBAR = barMask != 0 && (barMask & (barMask - 1)) == 0;
    const auto index = oneBAR ? static_cast<std::uint32_t>(__builtin_ctz(barMask)) : 0u;
    const tBARResource* resource = oneBAR ? node_->bar(index) : nullptr;
    // Offset is tested first so that the subtraction cannot wrap, and offset + size is never
    // formed because it could overflow. In a BAR of 0x1000 bytes, offset 0xF00 allows a size up to
    // 0x100.
    if (resource == nullptr || size == 0 || offset > resource->size || size > resource->size - offset) {
        report(status, kInvalidArgument);
        return nullptr;
    }
    std::int32_t code = 0;
    void* memory = _memNewUsingCRT(sizeof(tMapping), 4, &code);
    if (memory == nullptr) {
        report(status, kOutOfMemory);
        return nullptr;
    }
    auto* mapping =
        new (memory) tMapping{{static_cast<std::uint8_t*>(node_->barBase(index)) + offset, size}, mappings_};
    mappings_ = mapping;
    // Only 0 or a warning gets here; a warning accompanies the valid mapping.
    report(status, outcome);
    return &mapping->record;
}

// An error already in the status does not stop the unmapping, so cleanup works after a failure.
void tDeviceHandle::unmapBAR(tBARMapping* mapping, std::int32_t* status) {
    if (mapping == nullptr) return;
    for (tMapping** link = &mappings_; *link != nullptr; link = &(*link)->next) {
        if (&(*link)->record != mapping) continue;
        tMapping* found = *link;
        *link = found->next;
        // The record is freed before the unmap outcome is reported, so the pointer is dead even if
        // that outcome is an error.
        _memDelete(found);
        std::lock_guard<std::recursive_mutex> guard(deviceLock());
        report(status, node_->unmapStatus());
        return;
    }
    qxbench::reportFailure("unmapping of a BAR mapping the handle does not hold");
    report(status, kInvalidArgument);
}

std::uint64_t tDeviceHandle::registerInterrupt(std::uint32_t, std::uint32_t interruptId,
                                               iBusInterruptResolver* primary, iBusInterruptResolver* secondary,
                                               std::int32_t* status) {
    if (holdsError(status)) return 0;
    if (primary == nullptr || secondary == nullptr) {
        report(status, kNullArgument);
        return 0;
    }
    // A handle holds one registration at a time.
    if (registration_ != 0) {
        report(status, kInvalidArgument);
        return 0;
    }
    // The node returns 0 when another handle is registered, which leaves this handle free to try
    // again.
    registration_ = node_->registerInterrupt(this, interruptId, primary, secondary, status);
    return registration_;
}

void tDeviceHandle::unregisterInterrupt(std::uint64_t* registration, std::int32_t* status) {
    if (registration == nullptr || *registration == 0) return;
    if (*registration != registration_) {
        report(status, kInvalidArgument);
        return;
    }
    // The result is ignored: if the device was removed, the node has already dropped the
    // registration, and the handle must forget it all the same.
    node_->unregisterInterrupt(this, registration_);
    registration_ = 0;
    *registration = 0;
}

// Two mappings and a registration left behind give 3; a handle that was fully cleaned up gives 0.
unsigned tDeviceHandle::undoLeftovers() {
    unsigned left = 0;
    while (mappings_ != nullptr) {
        tMapping* mapping = mappings_;
        mappings_ = mapping->next;
        _memDelete(mapping);
        ++left;
    }
    if (registration_ != 0) {
        node_->unregisterInterrupt(this, registration_);
        registration_ = 0;
        ++left;
    }
    return left;
}

}  // namespace qxdub
