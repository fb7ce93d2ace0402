/*
 * Keeps module records in a linked list, in order of registration, and tells each module of its
 * load (0) and unload (1) through its callback. A record is listed before its load callback and
 * stays listed until its unload callback has returned. One lock guards the list and the forced
 * status, but it is released around the callbacks, so these may call the registry themselves.
 */
#include "../statusCodes.h"

#include <qx/bench/modules.h>
#include <qx/dub/memory.h>
#include <qx/dub/module.h>

#include <mutex>

namespace {

using qxstatus::kInvalidArgument;
using qxstatus::kNullArgument;
using qxstatus::kOutOfMemory;

// One registered record; nodes come from the platform allocator, so fault injection reaches them.
struct tRegistryNode {
    tRegistryNode* next;
    _tLibLinuxModuleInfo* record;
};

std::mutex gLock;
tRegistryNode* gHead = nullptr;
// Serves one registration: the next one that arrives without an error in its status takes it and
// resets it to 0.
std::int32_t gForcedStatus = 0;

// Stores a code under the status rule: an error stays, a warning gives way only to an error.
void report(std::int32_t* status, std::int32_t code) {
    if (code == 0 || *status < 0) return;
    if (*status == 0 || code < 0) *status = code;
}

// Returns the address of the pointer that leads to the node, so the head and later nodes are
// unlinked alike. The caller holds gLock.
tRegistryNode** findLink(const _tLibLinuxModuleInfo* record) {
    for (tRegistryNode** link = &gHead; *link != nullptr; link = &(*link)->next)
        if ((*link)->record == record) return link;
    return nullptr;
}

// Unlinks the node of a record; null when it is not registered.
tRegistryNode* unlink(const _tLibLinuxModuleInfo* record) {
    // Takes the lock itself, which is not recursive, so it must not be called with gLock held.
    std::lock_guard<std::mutex> guard(gLock);
    tRegistryNode** link = findLink(record);
    if (link == nullptr) return nullptr;
    tRegistryNode* node = *link;
    *link = node->next;
    return node;
}

}  // namespace

void libRegisterModuleWithQXDUB(_tLibLinuxModuleInfo* record, std::int32_t* status) {
    std::int32_t ignored = 0;
    if (status == nullptr) status = &ignored;
    if (*status < 0) return;
    std::int32_t forced;
    {
        std::lock_guard<std::mutex> guard(gLock);
        forced = gForcedStatus;
        gForcedStatus = 0;
    }
    // A forced error ends the call before the record is examined; a forced warning is reported
    // once the record is listed.
    if (forced < 0) return report(status, forced);
    if (record == nullptr || record->eventCallback == nullptr) return report(status, kNullArgument);
    {
        std::lock_guard<std::mutex> guard(gLock);
        // The search and the append share one hold of the lock, so two threads cannot both add the
        // same record.
        if (findLink(record) != nullptr) return report(status, kInvalidArgument);
        auto* node = static_cast<tRegistryNode*>(_memNewUsingCRT(sizeof(tRegistryNode), 4, status));
        if (node == nullptr) return report(status, kOutOfMemory);
        node->record = record;
        node->next = nullptr;
        tRegistryNode** tail = &gHead;
        while (*tail != nullptr) tail = &(*tail)->next;
        *tail = node;
    }
    report(status, forced);
    const std::int32_t loaded = record->eventCallback(0);
    if (loaded < 0) _memDelete(unlink(record));  // the module undid its load; keep nothing of it
    // Starting from status 0, a forced 5 followed by a load result of -3 leaves -3, while a load
    // result of 7 leaves 5.
    report(status, loaded);
}

void libUnregisterModuleWithQXDUB(_tLibLinuxModuleInfo* record, std::int32_t* status) {
    std::int32_t ignored = 0;
    // Unlike registration, this goes on when the status already holds an error, so a module can
    // still be unloaded after a failure.
    if (status == nullptr) status = &ignored;
    bool registered;
    {
        std::lock_guard<std::mutex> guard(gLock);
        registered = record != nullptr && findLink(record) != nullptr;
    }
    if (!registered) return report(status, record == nullptr ? kNullArgument : kInvalidArgument);
    // The result is ignored: a module cannot refuse its unload.
    record->eventCallback(1);
    _memDelete(unlink(record));
}

namespace qxbench {

void forceNextRegistrationStatus(std::int32_t code) {
    std::lock_guard<std::mutex> guard(gLock);
    gForcedStatus = code;
}

// The vector is a snapshot, but its pointers refer to the modules' own records, not to copies.
std::vector<const _tLibLinuxModuleInfo*> registeredModules() {
    std::lock_guard<std::mutex> guard(gLock);
    std::vector<const _tLibLinuxModuleInfo*> out;
    for (const tRegistryNode* node = gHead; node != nullptr; node = node->next) out.push_back(node->record);
    return out;
}

}  // namespace qxbench
