// Internal to the routing library: the parsed graph and the table readers.
#pragma once

#include <qx/gox/routing.h>

#include <cstdint>

namespace nQXGOX210 {

inline constexpr std::uint32_t kGraphMagic = 0x48505247;  // "GRPH"
inline constexpr std::uint32_t kNodeMagic = 0x45444F4E;   // "NODE"

struct tGraph {
    struct tTerminal {
        const char* name;  // not terminated; in the inflated table
        std::uint32_t offset;
        std::uint8_t length;
        std::uint8_t block;
        std::uint8_t set;  // bit of the sub-block mask the terminal belongs to, 0xFF for none
    };
    struct tRoute {
        std::uint16_t source;
        std::uint16_t destination;
        std::uint8_t subBlock;
        std::uint8_t record;
        std::uint16_t sourceOffset;  // added to the record's source
    };
    std::uint32_t terminalCount;
    std::uint32_t routeCount;
    tTerminal* terminals;
    tRoute* routes;
    const char* const* setNames;
};

// The inflated table, exactly inflatedSize bytes, or null with kTableMismatch (or the allocator's code).
std::uint8_t* inflateTable(std::uint32_t inflatedSize, const std::uint8_t* stream, std::uint32_t length,
                           std::int32_t& code);
tGraph* readGraph(const std::uint8_t* data, std::uint32_t size, const std::uint32_t* index, std::uint32_t count,
                  const char* const* setNames, std::int32_t& code);
void freeGraphParts(tGraph* graph);
void countGraphFreed();
void countNodeTable(int delta);

}  // namespace nQXGOX210
