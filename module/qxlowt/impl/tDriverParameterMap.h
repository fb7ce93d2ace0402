// The driver-parameter cache's store: names (wide texts, ordered character by character) to 32-bit
// values, kept sorted in one block from the platform allocator. The block is allocated when the map
// is built; when that fails the map is marked failed and takes no entries.
#pragma once

#include <cstdint>

namespace nQXLOWT100 {

class tDriverParameterMap {
public:
    tDriverParameterMap();
    ~tDriverParameterMap();
    tDriverParameterMap(const tDriverParameterMap&) = delete;
    tDriverParameterMap& operator=(const tDriverParameterMap&) = delete;

    // The value stored under name, or null.
    const std::int32_t* find(const wchar_t* name) const;
    // Stores value under name, adding name when it is new. False when room or the name's copy
    // cannot be allocated; the map is then unchanged.
    bool store(const wchar_t* name, std::int32_t value);

    std::uint64_t size() const { return count_; }
    bool hasAllocationFailed() const { return failed_; }

private:
    struct tEntry {
        wchar_t* name;
        std::int32_t value;
    };

    // Index of the first entry whose name is not below name; found tells whether it is name.
    std::uint64_t lowerBound(const wchar_t* name, bool& found) const;
    bool makeRoom();

    tEntry* entries_;
    std::uint64_t count_;
    std::uint64_t capacity_;
    bool failed_;
};

}  // namespace nQXLOWT100
