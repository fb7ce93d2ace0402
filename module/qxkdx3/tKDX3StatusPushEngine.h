// The status-push engine of a KDX3 over its endpoint map. It keeps no state beyond the map, which it
// does not own; each write operation ends in one forced flush of a whole register.
#pragma once

#include "qxkdx3/iStatusPushEngine.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3StatusPushEngine final : public iStatusPushEngine {
public:
    explicit tKDX3StatusPushEngine(tKdxEndpointRegMap* map) : map_(map) {}
    // Leaves the hardware alone.
    ~tKDX3StatusPushEngine() override;

    void disable(nQXHLOG100::tStatus2* status) override;
    void enable(nQXHLOG100::tStatus2* status) override;
    // Under a failed status nothing is read and the answers are 255, 255 and true.
    std::uint32_t getNumberOfGroups(nQXHLOG100::tStatus2* status) override;
    std::uint32_t getEntriesPerGroup(nQXHLOG100::tStatus2* status) override;
    // Group below 16; entry group * entriesPerGroup + index below 128 (the caller keeps to both).
    void disableGroup(std::uint32_t group, nQXHLOG100::tStatus2* status) override;
    void enableGroup(std::uint32_t group, nQXHLOG100::tStatus2* status) override;
    bool isGroupActive(std::uint32_t group, nQXHLOG100::tStatus2* status) override;
    // Stores the low two bits of kind and the low 18 bits of address.
    void programEntry(std::uint32_t group, std::uint32_t entriesPerGroup, std::uint32_t index, std::uint32_t kind,
                      std::uint32_t address, nQXHLOG100::tStatus2* status) override;
    // Each half is written when it changed or is still dirty from the map's reset.
    void setTableAddress(std::uint32_t upper, std::uint32_t lower, nQXHLOG100::tStatus2* status) override;

private:
    tKdxEndpointRegMap* map_;
};

}  // namespace nQXKDX3100
