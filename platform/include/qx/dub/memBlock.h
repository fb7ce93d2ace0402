// Platform layer: a page-locked block of host memory, addressable by the device. The platform also
// registers it as a mapped region, so the kernel layer's device accesses may reach it (the register
// space of a simulated device lives in such a block).
#pragma once

#include <cstdint>

class tMemBlockReferenceBase {
public:
    constexpr tMemBlockReferenceBase() : block_(nullptr), size_(0), region_(0) {}
    // Frees a block still held.
    ~tMemBlockReferenceBase();
    tMemBlockReferenceBase(const tMemBlockReferenceBase&) = delete;
    tMemBlockReferenceBase& operator=(const tMemBlockReferenceBase&) = delete;

    // A zero-filled block of size bytes, page-aligned. flags (4) and attributes (0x10) ask for zeroed,
    // page-locked memory, which is all this platform gives. -50150 for a size of 0 or above 1 GiB or
    // when a block is already held, -50352 when memory is short. Nothing when the status holds an error.
    void allocate(std::uint64_t size, std::uint32_t flags, std::uint32_t attributes, std::int32_t* status);
    // The block's address; null with -50150 when no block is held.
    void* getPageLockedPointer(std::int32_t* status) const;
    // Frees the block (nothing when none is held), whatever the status holds.
    void free(std::int32_t* status);

private:
    void* block_;
    std::uint64_t size_;
    std::uint64_t region_;
};
