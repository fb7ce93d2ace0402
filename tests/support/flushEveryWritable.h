// Brings register maps to a settled state: every writable register flushed once without force, so
// that all are clean and each later write shows in an access log alone.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace qxtest {

// Flushes every writable register of each map (a sub-map is a map of its own: pass it too), in
// identifier order. An identifier without register operations has nothing to write: its dirty mark
// is cleared.
template <class... tMaps> void flushEveryWritable(tMaps&... maps) {
    const auto settle = [](auto& map) {
        for (std::uint32_t id = 0; id < std::size(map.reg); ++id) {
            if (map.reg[id] == nullptr) map.dirty[id] = 0;
            else if (map.reg[id]->isWritable()) map.reg[id]->flush(nullptr, false);
        }
    };
    (settle(maps), ...);
}

// The identifiers whose dirty mark is set.
template <class tMap> std::vector<std::uint32_t> dirtyIds(const tMap& map) {
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = 0; id < std::size(map.dirty); ++id)
        if (map.dirty[id] != 0) ids.push_back(id);
    return ids;
}

}  // namespace qxtest
