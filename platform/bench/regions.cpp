#include "regions.h"

#include <atomic>
#include <mutex>
#include <string>

namespace qxbench {
namespace {

struct tRegion {
    std::uintptr_t base;
    std::size_t size;
    iRegionHandler* handler;
    std::uint64_t token;
    std::string name;
};

std::mutex gRegionLock;
std::vector<tRegion>& regions() {
    static std::vector<tRegion> list;
    return list;
}
std::uint64_t gNextToken = 1;

std::mutex gLogLock;
std::atomic<bool> gLogging{false};
std::vector<tAccess>& accessLog() {
    static std::vector<tAccess> log;
    return log;
}

}  // namespace

std::uint64_t registerRegion(void* base, std::size_t size, iRegionHandler* handler, const char* name) {
    std::lock_guard<std::mutex> guard(gRegionLock);
    const std::uint64_t token = gNextToken++;
    regions().push_back({reinterpret_cast<std::uintptr_t>(base), size, handler, token, name ? name : ""});
    return token;
}

void unregisterRegion(std::uint64_t token) {
    std::lock_guard<std::mutex> guard(gRegionLock);
    auto& list = regions();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->token == token) {
            list.erase(it);
            return;
        }
    }
}

void startAccessLog() {
    std::lock_guard<std::mutex> guard(gLogLock);
    accessLog().clear();
    gLogging = true;
}

std::vector<tAccess> stopAccessLog() {
    std::lock_guard<std::mutex> guard(gLogLock);
    gLogging = false;
    std::vector<tAccess> out;
    out.swap(accessLog());
    return out;
}

std::vector<tAccess> takeAccessLog() {
    std::lock_guard<std::mutex> guard(gLogLock);
    std::vector<tAccess> out;
    out.swap(accessLog());
    return out;
}

bool accessLogActive() { return gLogging; }

namespace detail {

bool findRegion(const void* address, std::uint8_t width, tRegionHit& hit) {
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    std::lock_guard<std::mutex> guard(gRegionLock);
    // Newest first: a window registered over part of a larger region answers for its range.
    const auto& list = regions();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (a >= it->base && a - it->base + width <= it->size) {
            hit.handler = it->handler;
            hit.offset = a - it->base;
            return true;
        }
    }
    return false;
}

void logAccess(tAccess::tKind kind, const void* address, std::uint8_t width, std::uint64_t value) {
    if (!gLogging) return;
    std::lock_guard<std::mutex> guard(gLogLock);
    accessLog().push_back({kind, reinterpret_cast<std::uintptr_t>(address), width, value});
}

}  // namespace detail

// ---- tRegisterFile -------------------------------------------------------------------------------

tRegisterFile::tRegisterFile(std::size_t size, const char* name) : storage_(size, 0) {
    token_ = registerRegion(storage_.data(), storage_.size(), this, name);
}

tRegisterFile::~tRegisterFile() { unregisterRegion(token_); }

void tRegisterFile::onRead(std::uint64_t offset, tReadHook hook) { readHooks_.emplace_back(offset, std::move(hook)); }
void tRegisterFile::onWrite(std::uint64_t offset, tWriteHook hook) {
    writeHooks_.emplace_back(offset, std::move(hook));
}

std::uint64_t tRegisterFile::peek(std::uint64_t offset, std::uint8_t width) const {
    std::uint64_t value = 0;
    for (std::uint8_t i = 0; i < width; ++i) value |= std::uint64_t{storage_[offset + i]} << (8 * i);
    return value;
}

void tRegisterFile::poke(std::uint64_t offset, std::uint8_t width, std::uint64_t value) {
    for (std::uint8_t i = 0; i < width; ++i) storage_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t tRegisterFile::read(std::uint64_t offset, std::uint8_t width) {
    for (auto& [at, hook] : readHooks_)
        if (at == offset) return hook(offset, width);
    return peek(offset, width);
}

void tRegisterFile::write(std::uint64_t offset, std::uint8_t width, std::uint64_t value) {
    for (auto& [at, hook] : writeHooks_) {
        if (at == offset) {
            hook(offset, width, value);
            return;
        }
    }
    poke(offset, width, value);
}

}  // namespace qxbench
