// The narrow hardware interface of the status-push memory manager: every hardware step the manager
// takes is one of these operations. Engines come from the platform allocator and are destroyed with
// delete, so the manager can own an engine of any kind.
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {

class iStatusPushEngine {
public:
    // Null at once when *status already holds an error; -50352 in *status when memory is short.
    static void* operator new(std::size_t size, std::int32_t* status) noexcept;
    static void operator delete(void* memory) noexcept;

    virtual ~iStatusPushEngine() = 0;
    // Status pushing as a whole.
    virtual void disable(nQXHLOG100::tStatus2* status) = 0;
    virtual void enable(nQXHLOG100::tStatus2* status) = 0;
    // The chip's geometry.
    virtual std::uint32_t getNumberOfGroups(nQXHLOG100::tStatus2* status) = 0;
    virtual std::uint32_t getEntriesPerGroup(nQXHLOG100::tStatus2* status) = 0;
    // One group: the raw hardware steps of the manager's enable and disable.
    virtual void disableGroup(std::uint32_t group, nQXHLOG100::tStatus2* status) = 0;
    virtual void enableGroup(std::uint32_t group, nQXHLOG100::tStatus2* status) = 0;
    virtual bool isGroupActive(std::uint32_t group, nQXHLOG100::tStatus2* status) = 0;
    // Access-table entry group * entriesPerGroup + index: the register address it pushes and its kind.
    virtual void programEntry(std::uint32_t group, std::uint32_t entriesPerGroup, std::uint32_t index,
                              std::uint32_t kind, std::uint32_t address, nQXHLOG100::tStatus2* status) = 0;
    // The bus address of the host table, upper half first.
    virtual void setTableAddress(std::uint32_t upper, std::uint32_t lower, nQXHLOG100::tStatus2* status) = 0;
};

inline iStatusPushEngine::~iStatusPushEngine() = default;

}  // namespace nQXKDX3100
