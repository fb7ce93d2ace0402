/*
 * Keeps a process-wide registry that maps resource identifiers to pools and records which owner
 * holds which reservation. Callers get a manager from getResourceManager, which picks between a
 * forced failure, a substitute and the library's own instance. Registrations form a linked list,
 * each with its own list of holders, and one mutex guards both. A resource must be registered
 * before it can be reserved, and a release must name the owner that reserved it. The functions at
 * the end let a bench swap the manager, force a failure, and count or clear what the library's
 * instance holds.
 */
#include "tResourceManager.h"

#include "report.h"

#include <qx/bench/resources.h>
#include <qx/dub/memory.h>
#include <qx/ven/iLeafResourcePool.h>
#include <qx/ven/iResourceIdentifier.h>
#include <qx/ven/tExclusiveReservationStrategy.h>

#include <atomic>
#include <new>

namespace nQXVEN100 {

namespace {

constexpr char kFile[] = "ven/tResourceManager";

// What the bench put in place of the library's manager, and the code getResourceManager reports.
std::atomic<iResourceManager*> substitute{nullptr};
std::atomic<std::int32_t> failure{0};

// T{} zeroes the record, so its links and pointers start as null. A failed allocation gives null
// and sets no status, so callers report it themselves. Records made here go back through
// _memDelete, not delete.
template <class T> T* allocate() {
    void* memory = _memNewUsingCRT(sizeof(T), 4, nullptr);
    return memory == nullptr ? nullptr : ::new (memory) T{};
}

}  // namespace

// Only a pointer is a static with an initializer; the object itself sits in a raw buffer, so no
// destructor is run for it at exit.
tResourceManager& tResourceManager::library() {
    alignas(tResourceManager) static unsigned char storage[sizeof(tResourceManager)];
    static tResourceManager* const manager = ::new (storage) tResourceManager();
    return *manager;
}

// Asks in both directions, so a match that only one of the two identifiers recognizes counts too.
// Registering and unregistering use this test, while find asks only the stored identifier.
bool tResourceManager::related(const iResourceIdentifier& a, const iResourceIdentifier& b) {
    return a.equals(&b) || b.equals(&a);
}

// Gives the first match in registration order. The caller must hold lock_.
tResourceManager::tRegistration* tResourceManager::find(const iResourceIdentifier& identifier) const {
    for (tRegistration* r = first_; r != nullptr; r = r->next)
        if (r->identifier->equals(&identifier)) return r;
    return nullptr;
}

// The caller holds lock_ and has already unlinked the record. Holders still on it are freed
// without a call to the pool's release; the pool only sees its registration count go down, the
// counterpart of the increment in registerResource.
void tResourceManager::destroy(tRegistration* registration) {
    for (tHolder* h = registration->holders; h != nullptr;) {
        tHolder* next = h->next;
        _memDelete(h);
        h = next;
    }
    registration->pool->registrations_.decrement();
    delete registration->identifier;
    _memDelete(registration);
}

// The search for a related identifier runs to the end of the list and leaves tail at the last null
// link, where the new record is then attached. Nothing is linked or counted before both the copy
// and the record exist, so a failure leaves the registry as it was.
void tResourceManager::registerResource(const iResourceIdentifier& identifier, iLeafResourcePool* pool,
                                        nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (pool == nullptr) {
        detail::reportError(status, qxstatus::kNullArgument, kFile, 61);
        return;
    }
    std::lock_guard<std::mutex> guard(lock_);
    tRegistration** tail = &first_;
    for (; *tail != nullptr; tail = &(*tail)->next)
        if (related(*(*tail)->identifier, identifier)) {
            detail::reportError(status, kIdentifierRegistered, kFile, 69);
            return;
        }
    std::int32_t code = 0;
    nQXVUX100::iCloneable* copy = identifier.clone(code);
    // Null both when clone gave nothing and when the copy yields no iResourceIdentifier. The
    // delete below covers both cases, as deleting null does nothing.
    void* copied = copy == nullptr ? nullptr : copy->___TEXHUNDynamicCast(&iResourceIdentifier::___classID);
    if (copied == nullptr) {
        delete copy;
        // A negative code from clone is passed on as it is; a code of 0 without a usable copy is
        // reported as kOutOfMemory.
        detail::reportError(status, code < 0 ? code : qxstatus::kOutOfMemory, kFile, 77);
        return;
    }
    tRegistration* registration = allocate<tRegistration>();
    if (registration == nullptr) {
        delete copy;
        detail::reportError(status, qxstatus::kOutOfMemory, kFile, 83);
        return;
    }
    // The cast from void* is valid because copied already is the address of the
    // iResourceIdentifier part, which may differ from the address in copy.
    registration->identifier = static_cast<iResourceIdentifier*>(copied);
    registration->pool = pool;
    pool->registrations_.increment();
    *tail = registration;
}

// Removes every related registration, not just the first, together with the reservations held on
// it. Finding none is not an error.
void tResourceManager::unregisterResource(const iResourceIdentifier& identifier, nQXHLOG100::tStatus2& status,
                                          std::uint32_t) {
    if (status.isFatal()) return;
    std::lock_guard<std::mutex> guard(lock_);
    // link addresses the pointer that leads to the current record, so the head needs no special
    // case. After a removal it stays where it is, because it already leads to the next record.
    for (tRegistration** link = &first_; *link != nullptr;) {
        tRegistration* r = *link;
        if (related(*r->identifier, identifier)) {
            *link = r->next;
            destroy(r);
        } else {
            link = &r->next;
        }
    }
}

// Each grant gets its own holder record at the front of the list, even for an owner that already
// has one. Two grants to one owner therefore need two releases.
iLeafResourcePool* tResourceManager::reserve(const iResourceIdentifier& identifier, iSupervisorOwner* owner,
                                             nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    tRegistration* r = find(identifier);
    if (r == nullptr) {
        detail::reportError(status, kResourceNotRegistered, kFile, 112);
        return nullptr;
    }
    // The record first: a grant is never left without one.
    tHolder* holder = allocate<tHolder>();
    if (holder == nullptr) {
        detail::reportError(status, qxstatus::kOutOfMemory, kFile, 118);
        return nullptr;
    }
    // The pool is called with lock_ held, so it must not call back into this manager: std::mutex
    // is not recursive. On a refusal the prepared record is freed before it was ever linked.
    if (!r->pool->reserve(&identifier, status)) {
        _memDelete(holder);
        detail::reportError(status, kResourceReserved, kFile, 123);
        return nullptr;
    }
    holder->owner = owner;
    holder->next = r->holders;
    r->holders = holder;
    return r->pool;
}

// Gives back one reservation per call. As reserve adds at the front, this is the owner's most
// recent one on the matching registration.
void tResourceManager::release(const iResourceIdentifier& identifier, iSupervisorOwner* owner,
                               nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    std::lock_guard<std::mutex> guard(lock_);
    tRegistration* r = find(identifier);
    if (r == nullptr) {
        detail::reportError(status, kResourceNotRegistered, kFile, 137);
        return;
    }
    tHolder** link = &r->holders;
    while (*link != nullptr && (*link)->owner != owner) link = &(*link)->next;
    // An owner without a record here gets an error, and the pool is not called.
    if (*link == nullptr) {
        detail::reportError(status, kNotReservationHolder, kFile, 144);
        return;
    }
    // A separate status shows whether this pool call itself failed. The holder record goes only if
    // it did not; after a fatal error the reservation stays recorded, and the release can be tried
    // again. The caller receives the outcome through the merge in both cases.
    nQXHLOG100::tStatus2 local;
    r->pool->release(&identifier, local);
    if (local.isNotFatal()) {
        tHolder* holder = *link;
        *link = holder->next;
        _memDelete(holder);
    }
    detail::merge(status, local);
}

std::size_t tResourceManager::registrations() {
    std::lock_guard<std::mutex> guard(lock_);
    std::size_t count = 0;
    for (tRegistration* r = first_; r != nullptr; r = r->next) ++count;
    return count;
}

// Counts holder records, so an owner with two grants on one resource counts as two.
std::size_t tResourceManager::reservations() {
    std::lock_guard<std::mutex> guard(lock_);
    std::size_t count = 0;
    for (tRegistration* r = first_; r != nullptr; r = r->next)
        for (tHolder* h = r->holders; h != nullptr; h = h->next) ++count;
    return count;
}

void tResourceManager::clear() {
    std::lock_guard<std::mutex> guard(lock_);
    while (first_ != nullptr) {
        tRegistration* r = first_;
        // Moved on before the record is destroyed, so first_ does not point to freed memory.
        first_ = r->next;
        destroy(r);
    }
}

// A forced failure wins over a substitute, and a substitute over the library's manager. Codes of 0
// or above do not count as a failure.
iResourceManager* getResourceManager(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return nullptr;
    if (const std::int32_t code = failure.load(); code < 0) {
        detail::reportError(status, code, kFile, 190);
        return nullptr;
    }
    iResourceManager* manager = substitute.load();
    return manager != nullptr ? manager : &tResourceManager::library();
}

}  // namespace nQXVEN100

namespace qxbench {

// Passing null brings the library's own manager back.
void setResourceManager(nQXVEN100::iResourceManager* manager) { nQXVEN100::substitute.store(manager); }
nQXVEN100::iResourceManager& libraryResourceManager() { return nQXVEN100::tResourceManager::library(); }
// A negative code makes getResourceManager fail until another is stored; 0 switches this off.
void failResourceManager(std::int32_t code) { nQXVEN100::failure.store(code); }
// This and the two functions below address the library's manager directly, even while a substitute
// is set.
std::size_t resourceRegistrations() { return nQXVEN100::tResourceManager::library().registrations(); }
std::size_t resourceReservations() { return nQXVEN100::tResourceManager::library().reservations(); }
void clearResourceManager() { nQXVEN100::tResourceManager::library().clear(); }

}  // namespace qxbench
