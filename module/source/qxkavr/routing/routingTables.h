// The compressed routing tables of the nine topographies: constant data that
// tools/routingtables/routingTables.py writes into the build tree.
#pragma once

#include <cstdint>

namespace nQXVEXOR100::nRoutingTables {

struct tRoutingTable {
    const std::uint8_t* stream;  // zlib stream
    std::uint32_t length;        // its bytes
    std::uint32_t inflatedSize;
    const std::uint32_t* index;  // index words
    std::uint32_t indexCount;
};

struct tTopographyTables {
    tRoutingTable graph;
    tRoutingTable nodes;
};

extern const tTopographyTables knovortZenk;
extern const tTopographyTables kPXIQuenta;
extern const tTopographyTables kPXIZenk;
extern const tTopographyTables kPXITarvelSinglePFIPort;
extern const tTopographyTables kPXITarvelTwoPFIPort;
extern const tTopographyTables kPXISolvander;
extern const tTopographyTables kVORTQuenta;
extern const tTopographyTables kVORTZenk;
extern const tTopographyTables kVORTTarvelSinglePFIPort;

}  // namespace nQXVEXOR100::nRoutingTables
