// Lets several primitives share the groups of one status-push memory manager. Each group number 0 to
// 31 has a reference count: the first acquire enables the group in the manager, the last release
// disables it, and the operations that change a group's layout (fill, add an entry) pass only while
// nobody holds the group.
//
// The counts and the enable and disable calls serialise on a recursive lock, always taken before the
// manager's own lock. setGroupControlBit and the getters take no lock: the chip rewrites the table at
// any time, and setGroupControlBit relies on its caller holding a reference.
#pragma once

#include "qxadub/protons/containers/tVector.h"
#include "qxkdx3/tADUBMutex.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "qxquarl/status/tStatus2.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tRefCountingStatusPushMemManagerWrapper {
public:
    static constexpr std::uint32_t kGroupCount = 32;

    // From the platform allocator: null at once when the status holds an error, -50352 when memory
    // is short.
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // Neither the manager nor the map is owned; a null one is -50004. The counts that cannot be
    // allocated are -50352, the lock -52000 (both without a location).
    tRefCountingStatusPushMemManagerWrapper(nQXKDX3100::tStatusPushMemoryManager* manager,
                                            nQXKDX3100::tKdxEndpointRegMap* endpointMap,
                                            nQXHLOG100::tStatus2& status);
    // Groups still referenced are left enabled.
    ~tRefCountingStatusPushMemManagerWrapper();
    tRefCountingStatusPushMemManagerWrapper(const tRefCountingStatusPushMemManagerWrapper&) = delete;
    tRefCountingStatusPushMemManagerWrapper& operator=(const tRefCountingStatusPushMemManagerWrapper&) = delete;

    // Every group operation refuses a group above 31 with -50003.
    // True when this call enabled the group. A failed enable still counts the reference, so that the
    // matching release disables the group again.
    bool acquireGroup(std::uint32_t group, nQXHLOG100::tStatus2& status);
    // True when the group is now unreferenced and was disabled (also when it was unreferenced before).
    bool releaseGroup(std::uint32_t group, nQXHLOG100::tStatus2& status);
    // Sets bit 2 of the group's control register and flushes it (written only when that changed it).
    // An unreferenced group is -50102 and nothing is written.
    void setGroupControlBit(std::uint32_t group, nQXHLOG100::tStatus2& status);
    // The manager's operation, only while the group is unreferenced: false (no report) otherwise.
    bool fillGroup(std::uint32_t group, std::int32_t value, nQXHLOG100::tStatus2& status);
    // The same for the manager's addEntry; an address beyond 16 bits is -50003.
    bool addGroupEntry(std::uint32_t group, std::uint32_t kind, std::uint32_t address, nQXHLOG100::tStatus2& status);

    // The manager's table, its page list and its size.
    nQXKDX3100::tKDX3PageList* getTableMemory(nQXHLOG100::tStatus2& status) const;
    void setTableMemory(nQXKDX3100::tKDX3PageList* pageList, nQXHLOG100::tStatus2& status);
    std::uint32_t getTotalBytes() const;
    // Where the group's record lies (0 or null on an error status): byte offset, header (word 0),
    // first entry word (word 1) and trailer.
    std::uint32_t getGroupOffset(std::uint32_t group, nQXHLOG100::tStatus2& status) const;
    std::uint32_t* getGroupHeaderAddress(std::uint32_t group, nQXHLOG100::tStatus2& status) const;
    std::uint32_t* getGroupEntriesAddress(std::uint32_t group, nQXHLOG100::tStatus2& status) const;
    std::uint32_t* getGroupTrailerAddress(std::uint32_t group, nQXHLOG100::tStatus2& status) const;
    // Copies the record into destination (capacity words, trailer first); true when header and
    // trailer agree. A short destination is the manager's -50150.
    bool copyGroupSnapshot(std::uint32_t group, std::uint32_t* destination, std::uint32_t capacity,
                           nQXHLOG100::tStatus2& status) const;

private:
    // The status is clean, the wrapper was built whole and the group is one of its 32.
    bool mayUse(std::uint32_t group, nQXHLOG100::tStatus2& status) const;
    bool isBuilt(nQXHLOG100::tStatus2& status) const;

    nQXKDX3100::tStatusPushMemoryManager* manager_;
    nQXVEXOR100::nQXADUB000::tVector<std::int32_t> counts_;
    nQXKDX3100::tADUBMutex* lock_;
    nQXKDX3100::tKdxEndpointRegMap* endpointMap_;
};

}  // namespace nQXVEXOP100
