// Routing library: the reserved terminals, one list per device, behind one lock.
#include <qx/gox/routing.h>
#include <qx/gox/terminalRegistry.h>

#include <mutex>
#include <string>
#include <vector>

namespace nQXGOX210 {

namespace {

constexpr const char* kFile = "gox/terminalRegistry";

class tTerminalRegistry final : public iTerminalRegistry {
public:
    void reserve(const nQXVUX100::tGUID& device, const char* name, nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        std::lock_guard<std::mutex> hold(lock_);
        for (const tEntry& entry : entries_)
            if (entry.device == device && entry.name == name) {
                nQXHLOG100::tStatus2::_setCode(&status, kTerminalReserved, "gox", kFile, 24, nullptr);
                return;
            }
        entries_.push_back({device, name});
    }
    bool isReserved(const nQXVUX100::tGUID& device, const char* name) const override {
        std::lock_guard<std::mutex> hold(lock_);
        for (const tEntry& entry : entries_)
            if (entry.device == device && entry.name == name) return true;
        return false;
    }
    std::uint32_t reservedCount(const nQXVUX100::tGUID& device) const override {
        std::lock_guard<std::mutex> hold(lock_);
        std::uint32_t n = 0;
        for (const tEntry& entry : entries_) n += entry.device == device ? 1 : 0;
        return n;
    }
    void releaseDevice(const nQXVUX100::tGUID& device) override {
        std::lock_guard<std::mutex> hold(lock_);
        std::erase_if(entries_, [&](const tEntry& entry) { return entry.device == device; });
    }

private:
    struct tEntry {
        nQXVUX100::tGUID device;
        std::string name;
    };
    mutable std::mutex lock_;
    std::vector<tEntry> entries_;
};

}  // namespace

iTerminalRegistry& terminalRegistry() {
    static tTerminalRegistry registry;
    return registry;
}

}  // namespace nQXGOX210
