// One register access as a test states it: read or write, offset from a window's base, width in bytes
// and value; and the platform's access log expressed in such accesses.
#pragma once

#include <qx/bench/testbench.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

namespace qxbench {
// A kind is no letter: comparing one with a character ('R', 'W') does not compile.
bool operator==(tAccess::tKind, char) = delete;
}  // namespace qxbench

namespace qxtest {

struct tRegisterAccess {
    qxbench::tAccess::tKind kind;
    std::uint64_t offset;
    std::uint8_t width;  // bytes: 1, 2, 4 or 8
    std::uint64_t value;
    bool operator==(const tRegisterAccess&) const = default;
};

using tAccessLog = std::vector<tRegisterAccess>;

inline tRegisterAccess rd(std::uint64_t offset, std::uint8_t width, std::uint64_t value) {
    return {qxbench::tAccess::kRead, offset, width, value};
}
inline tRegisterAccess wr(std::uint64_t offset, std::uint8_t width, std::uint64_t value) {
    return {qxbench::tAccess::kWrite, offset, width, value};
}
// The 32-bit and 64-bit accesses of the bridge's registers.
inline tRegisterAccess R(std::uint64_t offset, std::uint64_t value) { return rd(offset, 4, value); }
inline tRegisterAccess W(std::uint64_t offset, std::uint64_t value) { return wr(offset, 4, value); }
inline tRegisterAccess R64(std::uint64_t offset, std::uint64_t value) { return rd(offset, 8, value); }
inline tRegisterAccess W64(std::uint64_t offset, std::uint64_t value) { return wr(offset, 8, value); }

inline std::ostream& operator<<(std::ostream& out, const tRegisterAccess& a) {
    return out << (a.kind == qxbench::tAccess::kRead ? "read" : "write") << int(8 * a.width) << " 0x" << std::hex
               << a.offset << " = 0x" << a.value << std::dec;
}

// The accesses of the log that lie inside [base, base + size), as offsets from base, in log order.
inline tAccessLog accessesIn(const std::vector<qxbench::tAccess>& log, const void* base, std::size_t size) {
    tAccessLog out;
    const auto first = reinterpret_cast<std::uintptr_t>(base);
    for (const qxbench::tAccess& a : log) {
        if (a.address < first || a.address - first >= size) continue;
        out.push_back({a.kind, a.address - first, a.width, a.value});
    }
    return out;
}

}  // namespace qxtest
