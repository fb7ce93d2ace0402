// Platform layer: a page-locked block of host memory, addressable by the device. The platform also
// registers it as a mapped region, so the kernel layer's device accesses may reach it (the register
// space of a simulated device lives in such a block).
//
// A reference can instead take a range of kernel memory that another owns (a kernel mapping of a
// page list), lock it and map it into the calling process: the user mapping is a second address of
// the same bytes, valid in that process. The steps are undone in reverse: unmapMemoryFromUserMode,
// unlockBlock, unassignExternalPointer; the destructor undoes what is still in place.
#pragma once

#include <cstdint>

class tMemBlockReferenceBase {
public:
    constexpr tMemBlockReferenceBase()
        : block_(nullptr), size_(0), region_(0), external_(nullptr), externalSize_(0), locked_(false),
          userAddress_(nullptr), userView_(nullptr), userViewBytes_(0) {}
    // Frees a block still held; removes a user mapping, a lock and a range still in place.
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

    // Takes [address, address + size) of kernel memory without owning it. mode and access (6 and 2:
    // kernel memory, read and write) are what the module asks; this platform gives nothing else.
    // -50004 for a null address, -50150 for a size of 0 or while a block or range is held. Nothing
    // when the status holds an error, as for the next two.
    void assignExternalPointer(void* address, std::uint64_t size, std::uint32_t mode, std::uint32_t access,
                               std::int32_t* status);
    // Locks the range's pages: -50150 without a range, when already locked or when the range is not
    // wholly inside one kernel mapping of a page list; -50352 when memory is short.
    void lockBlock(std::int32_t* status);
    // Maps size bytes from offset of the locked range into the calling thread's process: the address
    // there, or null with -50150 (not locked, already mapped, outside the range) or -50352.
    void* mapMemoryToUserMode(std::uint64_t size, std::uint64_t offset, std::int32_t* status);
    // The undoing steps act whatever the status holds, and do nothing when there is nothing to undo.
    void unmapMemoryFromUserMode(std::int32_t* status);
    void unlockBlock(std::int32_t* status);
    void unassignExternalPointer(std::int32_t* status);

private:
    void* block_;
    std::uint64_t size_;
    std::uint64_t region_;
    void* external_;
    std::uint64_t externalSize_;
    bool locked_;
    void* userAddress_;
    void* userView_;  // the whole pages mapped for the user address
    std::uint64_t userViewBytes_;
};
