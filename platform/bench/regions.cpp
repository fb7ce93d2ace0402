/*
 * Finds the handler for a mapped address, records accesses while logging is on, and implements a
 * register file that is itself such a handler. The register file registers its storage as a region
 * when built and removes it when destroyed. Its reads and writes go to the hook of the register
 * they match, or to the plain bytes where no register lies. The region list and the access log
 * each have their own lock.
 */
#include "regions.h"

#include <atomic>
#include <iterator>
#include <mutex>
#include <string>

namespace qxbench {
namespace {

// The name a region is registered with is not kept: nothing reads it, and a kernel mapping of a page
// list is registered and dropped with every small DMA block.
struct tRegion {
    std::uintptr_t base;
    std::size_t size;
    iRegionHandler* handler;
    std::uint64_t token;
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

std::uint64_t registerRegion(void* base, std::size_t size, iRegionHandler* handler, const char*) {
    std::lock_guard<std::mutex> guard(gRegionLock);
    const std::uint64_t token = gNextToken++;
    regions().push_back({reinterpret_cast<std::uintptr_t>(base), size, handler, token});
    return token;
}

void unregisterRegion(std::uint64_t token) {
    std::lock_guard<std::mutex> guard(gRegionLock);
    auto& list = regions();
    // Newest first: the regions that come and go (kernel mappings) are the recent ones.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->token == token) {
            // A reverse iterator's base() points one element further on, so it is advanced first
            // to make base() name the match itself. The erase invalidates the iterators, hence the
            // immediate return.
            list.erase(std::next(it).base());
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

// Hands over what was logged so far and, unlike stopAccessLog, leaves logging on.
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
        // The first test keeps the subtraction from wrapping. In a 16-byte region at 0x1000, a
        // 4-byte access at 0x100c fits (12 + 4 = 16), while one at 0x100d reaches 17 and is passed
        // over.
        if (a >= it->base && a - it->base + width <= it->size) {
            hit.handler = it->handler;
            hit.offset = a - it->base;
            return true;
        }
    }
    return false;
}

void logAccess(tAccess::tKind kind, const void* address, std::uint8_t width, std::uint64_t value) {
    // Tested before locking, so accesses cost no lock while logging is off.
    if (!gLogging) return;
    std::lock_guard<std::mutex> guard(gLogLock);
    accessLog().push_back({kind, reinterpret_cast<std::uintptr_t>(address), width, value});
}

}  // namespace detail

// ---- tRegisterFile -------------------------------------------------------------------------------

tRegisterFile::tRegisterFile(std::size_t size, const char* name) : storage_(size, 0), name_(name ? name : "") {
    // The region refers to the vector's own bytes, so storage_ must not be resized while the token
    // is registered.
    token_ = registerRegion(storage_.data(), storage_.size(), this, name);
}

tRegisterFile::~tRegisterFile() { unregisterRegion(token_); }

// Adds a register for one direction. One with a bad width, a misaligned offset, an end past the
// storage or an overlap is reported and leaves the map as it was.
template <typename tHook>
void tRegisterFile::add(tRegisters<tHook>& registers, const char* direction, std::uint64_t offset,
                        tRegister<tHook> entry) {
    const std::uint8_t width = entry.width;
    if ((width != 1 && width != 2 && width != 4 && width != 8) || offset % width != 0 || offset + width > size()) {
        reportFailure("%s: a %u-byte %s register cannot lie at offset 0x%llx", name_.c_str(), width, direction,
                      static_cast<unsigned long long>(offset));
        return;
    }
    // The register below, and every one that starts inside the new one, must keep clear of it.
    auto above = registers.lower_bound(offset);
    // An entry made by readOnly gives way to one added later at the same offset, so a real hook
    // can be installed after it.
    if (above != registers.end() && above->first == offset && above->second.placeholder) {
        above->second = std::move(entry);
        return;
    }
    // With a 4-byte register at 4, a new 8-byte one at 0 clashes above (4 < 8), and a new 2-byte
    // one at 6 clashes below (4 + 4 > 6).
    const bool clashAbove = above != registers.end() && above->first < offset + width;
    const bool clashBelow = above != registers.begin() && [&] {
        const auto below = std::prev(above);
        return below->first + below->second.width > offset;
    }();
    if (clashAbove || clashBelow) {
        reportFailure("%s: a second %s register overlaps offset 0x%llx", name_.c_str(), direction,
                      static_cast<unsigned long long>(offset));
        return;
    }
    registers.emplace(offset, std::move(entry));
}

// Returns the register an access matches. Null has two meanings: with mismatched false no register
// is touched and the plain bytes apply; with mismatched true the access hit a register the wrong
// way and has been reported.
template <typename tHook>
tRegisterFile::tRegister<tHook>* tRegisterFile::reached(tRegisters<tHook>& registers, const char* direction,
                                                        std::uint64_t offset, std::uint8_t width, bool& mismatched) {
    mismatched = false;
    if (registers.empty()) return nullptr;
    // Registers of one direction do not overlap: only the last one starting inside the access can touch it.
    auto it = registers.upper_bound(offset + width - 1);
    if (it == registers.begin()) return nullptr;
    --it;
    // For an access at 8, a 4-byte register at 4 ends at 8 and so is not touched.
    if (it->first + it->second.width <= offset) return nullptr;
    // Both widths must start at the register's own offset: a narrow read of its upper half is a
    // mismatch.
    if (it->first == offset && (it->second.width == width || it->second.narrowWidth == width)) return &it->second;
    mismatched = true;
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(storage_.data()) + offset;
    reportFailure("%s%u at 0x%zx (offset 0x%llx of %s) does not match the %u-bit register at offset 0x%llx",
                  direction, 8u * width, static_cast<std::size_t>(address), static_cast<unsigned long long>(offset),
                  name_.c_str(), 8u * it->second.width, static_cast<unsigned long long>(it->first));
    return nullptr;
}

void tRegisterFile::onRead(std::uint64_t offset, tReadHook hook, std::uint8_t width) {
    // Narrow width 0 means there is no second width, since no access is 0 bytes wide.
    add(readHooks_, "read", offset, tRegister<tReadHook>{width, std::move(hook), false, 0});
}

void tRegisterFile::onRead(std::uint64_t offset, tReadHook hook, std::uint8_t width, std::uint8_t narrowWidth) {
    if (narrowWidth >= width || (narrowWidth != 1 && narrowWidth != 2 && narrowWidth != 4)) {
        reportFailure("%s: a %u-byte read register cannot also be read %u bytes wide", name_.c_str(), width,
                      narrowWidth);
        return;
    }
    add(readHooks_, "read", offset, tRegister<tReadHook>{width, std::move(hook), false, narrowWidth});
}

void tRegisterFile::onWrite(std::uint64_t offset, tWriteHook hook, std::uint8_t width) {
    add(writeHooks_, "write", offset, tRegister<tWriteHook>{width, std::move(hook), false, 0});
}

void tRegisterFile::readOnly(std::uint64_t offset, std::uint8_t width) {
    // The empty hook drops the written value, so the stored bytes change only through poke.
    add(writeHooks_, "write", offset,
        tRegister<tWriteHook>{width, [](std::uint64_t, std::uint8_t, std::uint64_t) {}, true, 0});
    // Reads are checked against the register's width as well; a read hook may take their place.
    const auto found = readHooks_.find(offset);
    // A read register of the same width stays. One of another width goes on to add, which replaces
    // a placeholder and reports a real hook as an overlap.
    if (found != readHooks_.end() && found->second.width == width) return;
    add(readHooks_, "read", offset,
        tRegister<tReadHook>{width, [this](std::uint64_t at, std::uint8_t w) { return peek(at, w); }, true, 0});
}

// Lowest byte first, whatever the host's byte order: bytes 0x34, 0x12 read two wide give 0x1234.
// Neither this nor poke checks bounds or calls hooks, so the caller keeps offset + width within
// the storage.
std::uint64_t tRegisterFile::peek(std::uint64_t offset, std::uint8_t width) const {
    std::uint64_t value = 0;
    for (std::uint8_t i = 0; i < width; ++i) value |= std::uint64_t{storage_[offset + i]} << (8 * i);
    return value;
}

void tRegisterFile::poke(std::uint64_t offset, std::uint8_t width, std::uint64_t value) {
    for (std::uint8_t i = 0; i < width; ++i) storage_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A naturally aligned read that the read registers below it fill whole and without a gap (two
// 16-bit status words read as one 32-bit word): each register answers for its own bytes, lowest
// first. Nothing is read unless every part fits.
bool tRegisterFile::readWholeRegisters(std::uint64_t offset, std::uint8_t width, std::uint64_t& value) {
    if (offset % width != 0) return false;
    const std::uint64_t end = offset + width;
    std::uint64_t at = offset;
    // Each register must start where the one before it ended. A 4-byte read at 8 over 2-byte
    // registers at 8 and 10 moves at from 8 to 10 to 12; without the one at 10 it is refused. A
    // register as wide as the read is left to the ordinary lookup.
    for (auto it = readHooks_.find(offset); at < end; ++it) {
        if (it == readHooks_.end() || it->first != at || it->second.width >= width) return false;
        at += it->second.width;
    }
    if (at != end) return false;
    value = 0;
    for (auto it = readHooks_.find(offset); it != readHooks_.end() && it->first < end; ++it) {
        const std::uint8_t part = it->second.width;
        // Keeps a hook that returns too many bits from spilling into its neighbour. Parts 0x1234
        // at 8 and 0xabcd at 10 combine to 0xabcd1234.
        const std::uint64_t mask = (std::uint64_t{1} << (8 * part)) - 1;
        value |= (it->second.hook(it->first, part) & mask) << (8 * (it->first - offset));
    }
    return true;
}

std::uint64_t tRegisterFile::read(std::uint64_t offset, std::uint8_t width) {
    std::uint64_t whole = 0;
    // Tried before reached, which would report a read spanning several registers as a mismatch.
    if (readWholeRegisters(offset, width, whole)) return whole;
    bool mismatched = false;
    if (auto* reg = reached(readHooks_, "read", offset, width, mismatched)) return reg->hook(offset, width);
    // Also the result of a mismatched read, once reached has reported it.
    return peek(offset, width);
}

void tRegisterFile::write(std::uint64_t offset, std::uint8_t width, std::uint64_t value) {
    bool mismatched = false;
    if (auto* reg = reached(writeHooks_, "write", offset, width, mismatched)) {
        reg->hook(offset, width, value);
        return;
    }
    // A mismatched write is dropped after the report, so the register's bytes stay as they were.
    if (!mismatched) poke(offset, width, value);
}

}  // namespace qxbench
