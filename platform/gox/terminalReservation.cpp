#include "../statusCodes.h"

#include <qx/dub/memory.h>
#include <qx/gox/terminalReservation.h>

#include <cstring>
#include <mutex>
#include <new>

namespace nQXGOX100 {

namespace {

constexpr char kFile[] = "gox/terminalReservation";

void reportError(nQXHLOG100::tStatus2& status, std::int32_t code, std::uint32_t line) {
    if (status.code < 0) return;
    nQXHLOG100::tStatus2::_setCode(&status, code, "gox", kFile, line, nullptr);
}

// One held terminal; the name is stored behind the record.
struct tTerminal {
    tTerminal* next;
    nQXVUX100::tGUID device;
    char* name;
};

// The registry: the held terminals of every device, each device's terminals told apart by its
// identity. Built on first use and never torn down, so a module load after load sees the same one.
struct tRegistry {
    std::mutex lock;
    tTerminal* first = nullptr;

    tTerminal** find(const nQXVUX100::tGUID& device, const char* name) {
        tTerminal** link = &first;
        for (; *link != nullptr; link = &(*link)->next)
            if ((*link)->device == device && std::strcmp((*link)->name, name) == 0) break;
        return link;
    }
};

tRegistry& registry() {
    alignas(tRegistry) static unsigned char storage[sizeof(tRegistry)];
    static tRegistry* const instance = ::new (storage) tRegistry();
    return *instance;
}

bool validName(const char* name) { return name != nullptr && name[0] != '\0'; }

}  // namespace

void reserveTerminal(const nQXVUX100::tGUID& device, const char* name, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (!validName(name)) {
        reportError(status, qxstatus::kNullArgument, 57);
        return;
    }
    tRegistry& terminals = registry();
    std::lock_guard<std::mutex> guard(terminals.lock);
    tTerminal** link = terminals.find(device, name);
    if (*link != nullptr) {
        reportError(status, qxstatus::kResourceHeld, 64);
        return;
    }
    const std::size_t length = std::strlen(name);
    void* memory = _memNewUsingCRT(sizeof(tTerminal) + length + 1, 0, nullptr);
    if (memory == nullptr) {
        reportError(status, qxstatus::kOutOfMemory, 70);
        return;
    }
    auto* terminal = ::new (memory) tTerminal{nullptr, device, reinterpret_cast<char*>(memory) + sizeof(tTerminal)};
    std::memcpy(terminal->name, name, length + 1);
    *link = terminal;
}

void releaseTerminal(const nQXVUX100::tGUID& device, const char* name, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (!validName(name)) {
        reportError(status, qxstatus::kNullArgument, 82);
        return;
    }
    tRegistry& terminals = registry();
    std::lock_guard<std::mutex> guard(terminals.lock);
    tTerminal** link = terminals.find(device, name);
    if (*link == nullptr) {
        reportError(status, qxstatus::kInvalidArgument, 89);
        return;
    }
    tTerminal* terminal = *link;
    *link = terminal->next;
    terminal->~tTerminal();
    _memDelete(terminal);
}

}  // namespace nQXGOX100

namespace qxbench {

bool isTerminalReserved(const nQXVUX100::tGUID& device, const char* name) {
    if (name == nullptr) return false;
    auto& terminals = nQXGOX100::registry();
    std::lock_guard<std::mutex> guard(terminals.lock);
    return *terminals.find(device, name) != nullptr;
}

std::size_t reservedTerminals() {
    auto& terminals = nQXGOX100::registry();
    std::lock_guard<std::mutex> guard(terminals.lock);
    std::size_t count = 0;
    for (auto* t = terminals.first; t != nullptr; t = t->next)
        ++count;
    return count;
}

void clearTerminalReservations() {
    auto& terminals = nQXGOX100::registry();
    std::lock_guard<std::mutex> guard(terminals.lock);
    while (terminals.first != nullptr) {
        auto* t = terminals.first;
        terminals.first = t->next;
        t->~tTerminal();
        _memDelete(t);
    }
}

}  // namespace qxbench
