/*
 * Keeps the registered classes in a linked list searched by exact qualified name, plus a list of
 * names hidden from that search. One mutex guards both. A tClassImplementation adds itself when
 * constructed and removes itself when destroyed, and tClass finds it by name in between. The table
 * does not own the implementations it points to. Hiding affects findClass alone: a hidden class
 * still blocks its name and still appears in classNames.
 */
#include "classTable.h"

#include "../statusCodes.h"

#include <qx/bench/broker.h>
#include <qx/dub/memory.h>

#include <cstring>
#include <mutex>

namespace nQXVUX100::detail {
namespace {

// One registered class; the name is stored right behind the entry, in the same allocation.
struct tEntry {
    tEntry* next;
    tClassImplementation* implementation;
    char* name() { return reinterpret_cast<char*>(this + 1); }
};

std::mutex gLock;
tEntry* gHead = nullptr;           // in registration order
std::vector<std::string> gHidden;  // names a test keeps the broker from finding

// The caller must hold gLock.
tEntry* find(const char* qualifiedName) {
    for (tEntry* entry = gHead; entry != nullptr; entry = entry->next)
        if (std::strcmp(entry->name(), qualifiedName) == 0) return entry;
    return nullptr;
}

}  // namespace

// The duplicate check and the append share one hold of the lock, so two threads cannot both add
// the same name. The stored name lies inside the entry and becomes invalid when removeClass frees
// it.
std::int32_t addClass(tClassImplementation* implementation, const char* qualifiedName, const char** storedName) {
    std::lock_guard<std::mutex> guard(gLock);
    if (find(qualifiedName) != nullptr) return kClassNameTaken;
    const std::size_t length = std::strlen(qualifiedName);
    // The extra byte is for the terminator: a name of 5 characters takes sizeof(tEntry) + 6 bytes.
    auto* entry = static_cast<tEntry*>(_memNewUsingCRT(sizeof(tEntry) + length + 1, 4, nullptr));
    if (entry == nullptr) return qxstatus::kOutOfMemory;
    entry->next = nullptr;
    entry->implementation = implementation;
    std::memcpy(entry->name(), qualifiedName, length + 1);
    tEntry** tail = &gHead;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = entry;
    *storedName = entry->name();
    return 0;
}

// Matches by address, not by name; an implementation that is not in the table is ignored.
void removeClass(const tClassImplementation* implementation) {
    std::lock_guard<std::mutex> guard(gLock);
    for (tEntry** link = &gHead; *link != nullptr; link = &(*link)->next) {
        if ((*link)->implementation == implementation) {
            tEntry* entry = *link;
            *link = entry->next;
            _memDelete(entry);
            return;
        }
    }
}

tClassImplementation* findClass(const char* qualifiedName) {
    if (qualifiedName == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(gLock);
    // Checked before the table, so a hidden class looks to the caller just like one that was never
    // registered.
    for (const std::string& hidden : gHidden)
        if (hidden == qualifiedName) return nullptr;
    tEntry* entry = find(qualifiedName);
    return entry != nullptr ? entry->implementation : nullptr;
}

std::vector<std::string> classNames() {
    std::lock_guard<std::mutex> guard(gLock);
    std::vector<std::string> out;
    for (tEntry* entry = gHead; entry != nullptr; entry = entry->next) out.emplace_back(entry->name());
    return out;
}

}  // namespace nQXVUX100::detail

namespace qxbench {
std::vector<std::string> registeredClassNames() { return nQXVUX100::detail::classNames(); }

void hideClass(const char* qualifiedName) {
    std::lock_guard<std::mutex> guard(nQXVUX100::detail::gLock);
    nQXVUX100::detail::gHidden.emplace_back(qualifiedName);
}

// Erases all equal entries, so one call undoes any number of hideClass calls for that name.
void showClass(const char* qualifiedName) {
    std::lock_guard<std::mutex> guard(nQXVUX100::detail::gLock);
    std::erase(nQXVUX100::detail::gHidden, std::string(qualifiedName));
}
}  // namespace qxbench
