// Routing library: the reserved terminals, one list behind one lock. Entries come from the platform
// allocator, so a reservation can fail for memory like any other allocation and a leak shows.
#include <qx/dub/memory.h>
#include <qx/gox/terminalRegistry.h>

#include <cstring>
#include <mutex>
#include <new>

namespace nQXGOX210 {

namespace {

// One held terminal; the name is stored right behind the entry, in the same allocation.
struct tEntry {
    tEntry* next;
    nQXVUX100::tGUID device;
    tTerminalHolder holder;
    char* name() { return reinterpret_cast<char*>(this + 1); }
};

class tTerminalRegistry final : public iTerminalRegistry {
public:
    tResult reserve(const nQXVUX100::tGUID& device, const char* name, tTerminalHolder holder) override {
        std::lock_guard<std::mutex> hold(lock_);
        if (*find(device, name) != nullptr) return tResult::kHeld;
        const std::size_t length = std::strlen(name);
        void* memory = _memNewUsingCRT(sizeof(tEntry) + length + 1, 0, nullptr);
        if (memory == nullptr) return tResult::kNoMemory;
        auto* entry = ::new (memory) tEntry{nullptr, device, holder};
        std::memcpy(entry->name(), name, length + 1);
        tEntry** tail = &first_;
        while (*tail != nullptr) tail = &(*tail)->next;
        *tail = entry;
        return tResult::kDone;
    }
    tResult release(const nQXVUX100::tGUID& device, const char* name, tTerminalHolder holder) override {
        std::lock_guard<std::mutex> hold(lock_);
        tEntry** link = find(device, name);
        if (*link == nullptr || (*link)->holder != holder) return tResult::kNotHeld;
        drop(link);
        return tResult::kDone;
    }
    bool isReserved(const nQXVUX100::tGUID& device, const char* name) const override {
        std::lock_guard<std::mutex> hold(lock_);
        return name != nullptr && *const_cast<tTerminalRegistry*>(this)->find(device, name) != nullptr;
    }
    std::uint32_t reservedCount(const nQXVUX100::tGUID& device) const override {
        std::lock_guard<std::mutex> hold(lock_);
        std::uint32_t count = 0;
        for (const tEntry* entry = first_; entry != nullptr; entry = entry->next) count += entry->device == device;
        return count;
    }
    void releaseDevice(const nQXVUX100::tGUID& device, tTerminalHolder holder) override {
        std::lock_guard<std::mutex> hold(lock_);
        for (tEntry** link = &first_; *link != nullptr;) {
            if ((*link)->device == device && (*link)->holder == holder) drop(link);
            else link = &(*link)->next;
        }
    }
    std::size_t totalReserved() const override {
        std::lock_guard<std::mutex> hold(lock_);
        std::size_t count = 0;
        for (const tEntry* entry = first_; entry != nullptr; entry = entry->next) ++count;
        return count;
    }
    void clear() override {
        std::lock_guard<std::mutex> hold(lock_);
        while (first_ != nullptr) drop(&first_);
    }

private:
    tEntry** find(const nQXVUX100::tGUID& device, const char* name) {
        tEntry** link = &first_;
        for (; *link != nullptr; link = &(*link)->next)
            if ((*link)->device == device && std::strcmp((*link)->name(), name) == 0) break;
        return link;
    }
    static void drop(tEntry** link) {
        tEntry* entry = *link;
        *link = entry->next;
        entry->~tEntry();
        _memDelete(entry);
    }

    mutable std::mutex lock_;
    tEntry* first_ = nullptr;
};

}  // namespace

// Built on first use and never torn down, so a module load after load sees the same registry and
// nothing runs at program exit.
iTerminalRegistry& terminalRegistry() {
    alignas(tTerminalRegistry) static unsigned char storage[sizeof(tTerminalRegistry)];
    static tTerminalRegistry* const instance = ::new (storage) tTerminalRegistry();
    return *instance;
}

}  // namespace nQXGOX210
