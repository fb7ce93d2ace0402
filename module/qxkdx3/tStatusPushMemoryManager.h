// The host side of a KDX3's status pushing: the table in host memory into which the chip copies
// chosen registers by itself, one record per group and push. A record is a header, one data word per
// entry (and one for the position after the counted entries), and a trailer; a copy is consistent
// when its header equals its trailer. The manager owns the geometry, the binding of the table to a
// page list and its bus address, the entries counted per group and the set of active groups; it
// reaches the hardware only through its engine.
//
// addEntry, fillGroup, enableGroup and disableGroup serialise on a recursive mutex (the same thread
// may call in again). The table and the address getters take no lock: the chip writes the table at
// any time, and readers rely on the header-equals-trailer rule.
#pragma once

#include "qxkdx3/iStatusPushEngine.h"
#include "qxkdx3/tADUBMutex.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxquarl/status/tStatus2.h"

#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {

class tStatusPushMemoryManager {
public:
    // The geometry of a simulated board, and the endpoint's limits that any geometry must keep.
    static constexpr std::uint32_t kFixedGroupCount = 11;
    static constexpr std::uint32_t kFixedEntriesPerGroup = 8;
    static constexpr std::uint32_t kMaximumGroupCount = 16;
    static constexpr std::uint32_t kMaximumEntryCount = 128;
    static constexpr std::uint32_t kMaximumEntryKind = 3;

    // From the platform allocator: null at once when the status holds an error, -50352 when memory
    // is short.
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // Over the chip's endpoint map: the manager makes its engine and owns it. With fixedGeometry the
    // table has 11 groups of 8 entries; otherwise the chip's capability register gives both.
    tStatusPushMemoryManager(bool fixedGeometry, tKdxEndpointRegMap* map, nQXHLOG100::tStatus2& status);
    // Over any engine from iStatusPushEngine's allocator, which the manager then owns (also when
    // the status already holds an error).
    tStatusPushMemoryManager(bool fixedGeometry, iStatusPushEngine* engine, nQXHLOG100::tStatus2& status);
    // Disables status pushing when a group is still active; the page list and its mappings stay.
    ~tStatusPushMemoryManager();
    tStatusPushMemoryManager(const tStatusPushMemoryManager&) = delete;
    tStatusPushMemoryManager& operator=(const tStatusPushMemoryManager&) = delete;

    // ---- Table memory (no lock) ----
    std::uint32_t getTotalBytes() const { return totalBytes_; }
    // Null before attach, and on a failed status.
    tKDX3PageList* getPageList(nQXHLOG100::tStatus2& status) const;
    // Binds the table to pageList (at least getTotalBytes, contiguous on the bus over that length:
    // -50150 otherwise; null: -50004), maps it to the kernel and programs its bus address. A geometry
    // the endpoint cannot hold (no entries, more than 16 groups or 128 entries in all) is -50003.
    // When the bus address does not reach the chip, nothing of the table is kept.
    void attach(tKDX3PageList* pageList, nQXHLOG100::tStatus2& status);

    // ---- Group operations: a group at or beyond the group count is -50003 ----
    // Programs the group's next entry; kinds 1 to 3 are counted, a kind-0 entry stands after the
    // counted ones until the next counted entry replaces it. Active group: -50106; a kind above 3:
    // -50005; a full group: -50008 for a counted kind, a kind-0 entry is dropped.
    void addEntry(std::uint32_t group, std::uint32_t kind, std::uint16_t address, nQXHLOG100::tStatus2& status);
    // Writes value into the record's header, data words and trailer. Active group: -50106.
    void fillGroup(std::uint32_t group, std::int32_t value, nQXHLOG100::tStatus2& status);
    // Starts pushing the group (and status pushing, before the first group): the group is disabled,
    // awaited inactive (-50152 after the poll's limit), then enabled. Any failure leaves the group
    // inactive and status pushing as it was. Already active: -50106; no table attached yet: -50004.
    void enableGroup(std::uint32_t group, nQXHLOG100::tStatus2& status);
    // Stops pushing the group and forgets its entries; after the last group, status pushing stops.
    // An inactive group is left alone.
    void disableGroup(std::uint32_t group, nQXHLOG100::tStatus2& status);

    // Where the group's record lies: its byte offset in the table, and the kernel addresses of its
    // header (word 0), first data word (word 1) and trailer (word n + 2 for n counted entries; it
    // moves when entries are added). 0 or null on a failed status or a bad group.
    std::uint32_t getGroupByteOffset(std::uint32_t group, nQXHLOG100::tStatus2& status) const;
    std::uint32_t* getGroupBase(std::uint32_t group, nQXHLOG100::tStatus2& status) const;
    std::uint32_t* getGroupData(std::uint32_t group, nQXHLOG100::tStatus2& status) const;
    std::uint32_t* getGroupTrailer(std::uint32_t group, nQXHLOG100::tStatus2& status) const;
    // Copies the record's n + 3 words to dest, trailer first, and answers whether header and trailer
    // agree. dest holds capacity words: fewer than n + 3 is -50150 and copies nothing; a null dest,
    // or a table not yet attached, is -50004.
    bool snapshotGroup(std::uint32_t group, std::uint32_t* dest, std::uint32_t capacity,
                       nQXHLOG100::tStatus2& status) const;

private:
    void init(bool fixedGeometry, nQXHLOG100::tStatus2& status);
    // The group check of every group operation (and a geometry the endpoint cannot hold).
    bool isGroupValid(std::uint32_t group, std::uint32_t line, nQXHLOG100::tStatus2& status) const;
    bool fitsEndpoint() const;
    // The check of every operation on the table's words: -50004 while there is no table.
    bool hasTable(nQXHLOG100::tStatus2& status) const;
    std::uint32_t* wordOf(std::uint32_t group, std::uint32_t word) const;
    std::uint32_t entryCount(std::uint32_t group) const;
    void setEntryCount(std::uint32_t group, std::uint32_t count);

    tKDX3PageList* pageList_;
    std::uint32_t* tableBase_;
    iStatusPushEngine* engine_;
    std::uint32_t groupCount_;
    std::uint32_t entriesPerGroup_;
    std::uint32_t wordsPerGroup_;
    std::uint32_t totalBytes_;
    // Changed under the mutex only.
    std::uint32_t activeGroups_;
    tADUBMutex* mutex_;
    // Changed under the mutex, read atomically by the getters.
    std::uint32_t* entryCounts_;
};

}  // namespace nQXKDX3100
