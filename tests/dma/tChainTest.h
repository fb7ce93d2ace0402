// Fixture of the scatter-gather chain tests: a chain over a DMA configuration, and the chain as the
// device sees it, walked through the headers in DMA memory from the first link.
#pragma once

#include "tDMATest.h"

#include "qxadub/protons/DREVOK/tDREVOKSGL.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace qxtest {

using nQXVEXOR100::nQXADUB000::tDREVOKSGL;

// An entry as it lies in a link: a buffer {count, 0, address} or a register write {value, control}.
struct tEntry {
    std::uint32_t word0;
    std::uint32_t word1;
    std::uint64_t address;  // buffers only
    bool operator==(const tEntry&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const tEntry& e) {
    return out << std::hex << "{0x" << e.word0 << ", 0x" << e.word1 << ", 0x" << e.address << "}" << std::dec;
}
inline tEntry buffer(std::uint32_t count, std::uint64_t address) { return {count, 0, address}; }

struct tLinkSeen {
    std::uint64_t busAddress;
    std::uint32_t used;
    std::uint32_t nextSize;
    std::uint32_t flags;
    std::uint64_t nextAddress;
    std::vector<tEntry> entries;
};

// Reads link after link through the headers until a link has no next or points back to the first.
inline std::vector<tLinkSeen> walkChain(std::uint64_t firstAddress, std::uint32_t firstSize) {
    std::vector<tLinkSeen> links;
    std::uint64_t address = firstAddress;
    std::uint32_t size = firstSize;
    while (address != 0 && links.size() < 10000) {
        std::vector<std::uint8_t> bytes(size);
        if (!qxbench::dmaRead(address, bytes.data(), size)) break;
        auto u32 = [&](std::size_t at) {
            std::uint32_t v;
            std::memcpy(&v, bytes.data() + at, 4);
            return v;
        };
        auto u64 = [&](std::size_t at) {
            std::uint64_t v;
            std::memcpy(&v, bytes.data() + at, 8);
            return v;
        };
        tLinkSeen link{address, size, u32(0), u32(4), u64(8), {}};
        for (std::size_t at = 16; at < size;) {
            const bool registerWrite = (u32(at + 4) & 0x80000000) != 0;
            link.entries.push_back({u32(at), u32(at + 4), registerWrite ? 0 : u64(at + 8)});
            at += registerWrite ? 8 : 16;
        }
        links.push_back(link);
        if (link.nextAddress == firstAddress) break;
        address = link.nextAddress;
        size = link.nextSize;
    }
    return links;
}

inline std::vector<std::size_t> entryCounts(const std::vector<tLinkSeen>& links) {
    std::vector<std::size_t> counts;
    for (const tLinkSeen& link : links) counts.push_back(link.entries.size());
    return counts;
}

class tChainTest : public tDMATest {
protected:
    void TearDown() override {
        chain_.releaseAll();
        tDMATest::TearDown();
    }
    std::vector<tLinkSeen> walk() const { return walkChain(chain_.getFirstLinkAddress(), chain_.getFirstLinkSize()); }

    // Appends count buffer entries: count i + 1 at address 0x10000 * (i + 1) for the i-th.
    void appendBuffers(std::uint32_t count, tStatus& status, std::uint32_t first = 0) {
        for (std::uint32_t i = first; i < first + count; ++i)
            chain_.appendBuffer(0x10000ull * (i + 1), i + 1, status, false);
    }
    static tEntry nth(std::uint32_t i) { return buffer(i + 1, 0x10000ull * (i + 1)); }

    tDREVOKSGL chain_;
};

}  // namespace qxtest
