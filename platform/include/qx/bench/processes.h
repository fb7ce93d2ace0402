// The test-facing side of processes and user mappings: which process a thread runs for, and the
// user mappings that memory-block references made. The module never includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxbench {

// The process of every thread that has not been given another.
inline constexpr std::uint64_t kDefaultProcessId = 1;

// tProcessUtility::getCurrentProcessId answers id on the calling thread from now on.
void setCurrentProcessId(std::uint64_t id);

// A user mapping: a second address, valid in process, of bytes that the kernel also maps.
struct tUserMapping {
    std::uint64_t process;
    const void* address;
    std::size_t bytes;
    bool operator==(const tUserMapping&) const = default;
};
// Those in place, oldest first.
std::vector<tUserMapping> userMappings();

}  // namespace qxbench
