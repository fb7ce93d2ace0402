// A 64 MiB ring of scattered pages (runs of 3, 1 and 2 pages: 8,192 bus segments). Loading its direct
// DMA map, against walking the page list's runs once; and building and finalising the scatter-gather
// chain over the map, as a single-point controller does on attaching its buffer, against the work
// the chain cannot do without: the same link objects and link memory blocks allocated (and those of
// the build before freed, as the chain's reset frees them), the same link words written and the
// blocks committed for the device. For
// reference, the build against writing the words alone into link memory already mapped.
#include "goalReport.h"

#include "qxadub/protons/DREVOK/tDREVOKSGL.h"
#include "qxadub/protons/DREVOK/tDREVOKSGLChunkyLink.h"
#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxadub/protons/dma/tDirectDMAMap.h"
#include "qxkdx3/hwtspControllerServices.h"

#include <qx/wep/wepPageList.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace nQXVEXOR100::nQXADUB000;
using nQXVEXOR100::nQXADUBS100::tStatus;

constexpr std::uint64_t kPages = 64ull * 1024 * 1024 / 4096;

struct tRing {
    tDMAConfiguration configuration;
    tPageList pages{kPages * 4096, 0, nQXWEP220_tPageList_createFromAllocation(kPages, 4)};
    tStatus status;
    tDirectDMAMap map{&configuration, status};
    tRing() {
        configuration.setAddressingMode(tDMAConfiguration::kAddressingFull);
        map.load(pages, 0, pages.size, kDMAFromDevice, status);
    }
    ~tRing() {
        map.unload();
        nQXWEP220_tPageList_destroy(pages.handle);
    }
};

void BM_LoadDirectMap(benchmark::State& state) {
    tRing ring;
    for (auto _ : state) {
        ring.map.unload();
        ring.map.load(ring.pages, 0, ring.pages.size, kDMAFromDevice, ring.status);
    }
    state.counters["segments"] = static_cast<double>(ring.map.numSGLSegments());
    if (ring.status.code != 0) state.SkipWithError("load");
}
BENCHMARK(BM_LoadDirectMap)->Unit(benchmark::kMicrosecond);

// The floor of any load: one question to the page list per run, each answer stored as a segment.
void BM_WalkPageListRunsOnce(benchmark::State& state) {
    tRing ring;
    std::vector<tDMASegment> segments(kPages);
    std::uint64_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (std::uint64_t offset = 0; offset < ring.pages.size;) {
            std::uint64_t address = 0;
            std::uint64_t length = 0;
            if (nQXWEP220_tPageList_getPhysicalAddress(ring.pages.handle, offset, &address, &length) != 0 ||
                length == 0)
                break;
            segments[count++] = tDMASegment{address, length};
            offset += length;
        }
        benchmark::DoNotOptimize(segments.data());
    }
    if (count != ring.map.numSGLSegments()) state.SkipWithError("the walk saw other runs than the map");
}
BENCHMARK(BM_WalkPageListRunsOnce)->Unit(benchmark::kMicrosecond);

// A chain that notes where its link memory blocks lie, so that the baseline finds the links.
class tNotingChain : public tDREVOKSGL {
public:
    struct tBlock {
        std::uint64_t busAddress;
        std::uint64_t bytes;
        std::uint8_t* memory;
    };
    // The blocks since initialize; the newest holding an address is the live one.
    std::vector<tBlock> blocks;

    std::uint8_t* memoryAt(std::uint64_t busAddress) const {
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
            if (busAddress >= it->busAddress && busAddress - it->busAddress < it->bytes)
                return it->memory + (busAddress - it->busAddress);
        return nullptr;
    }

    // A block of link memory made as the chain makes one (its object, pages, kernel mapping and map).
    tLinkMemory* allocateBlock(tStatus& status) { return tDREVOKSGL::allocateLinkMemory(status); }

protected:
    tLinkMemory* allocateLinkMemory(tStatus& status) override {
        tLinkMemory* block = tDREVOKSGL::allocateLinkMemory(status);
        if (block != nullptr && !status.isFatal())
            blocks.push_back({block->getBusAddress(), block->getFreeBytes(), block->getMemory()});
        return block;
    }
};

// A plain chain: noting its blocks, which only the baselines' set-up needs, is no work of the build.
void BM_BuildAndFinalizeChain(benchmark::State& state) {
    tRing ring;
    tDREVOKSGL chain;
    tStatus status;
    chain.initialize(&ring.configuration, static_cast<std::uint32_t>(state.range(0)), status);
    for (auto _ : state) {
        chain.reset();
        nQXHLOG100::tStatus2 loaded;
        nQXVEXOP100::loadScatterGatherList(chain, ring.map, loaded);
        if (loaded.getCode() != 0) state.SkipWithError("load");
    }
    state.counters["segments"] = static_cast<double>(ring.map.numSGLSegments());
    if (status.code != 0 || ring.status.code != 0) state.SkipWithError("set-up");
}
BENCHMARK(BM_BuildAndFinalizeChain)->Arg(512)->Arg(4096)->Unit(benchmark::kMicrosecond);

std::uint32_t load32(const std::uint8_t* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}
std::uint64_t load64(const std::uint8_t* at) {
    std::uint64_t value;
    std::memcpy(&value, at, 8);
    return value;
}

// One link of a finished chain: where it lies, its header words and how many buffer entries it has.
struct tLinkPlan {
    std::uint8_t* memory;
    std::uint32_t nextSize;
    std::uint32_t flags;
    std::uint64_t nextAddress;
    std::uint32_t entries;
};

// Writes the links' words as the chain holds them: each header, then one buffer entry a segment of the
// map, from its first segment on.
void writeLinkWords(const std::vector<tLinkPlan>& links, tDirectDMAMap& map) {
    map.resetSGLIterator();
    for (const tLinkPlan& link : links) {
        std::uint8_t* at = link.memory;
        std::memcpy(at, &link.nextSize, 4);
        std::memcpy(at + 4, &link.flags, 4);
        std::memcpy(at + 8, &link.nextAddress, 8);
        for (std::uint32_t i = 0; i < link.entries; ++i) {
            at += 16;
            const tDMASegment segment = map.nextSGLSegment();
            const std::uint32_t words[2] = {static_cast<std::uint32_t>(segment.size), 0};
            std::memcpy(at, words, 8);
            std::memcpy(at + 8, &segment.address, 8);
        }
    }
}

// The links of the chain in chain order, read from the headers in link memory; empty when a link
// cannot be found or holds anything but buffer entries.
std::vector<tLinkPlan> planOf(const tNotingChain& chain) {
    std::vector<tLinkPlan> links;
    const std::uint64_t first = chain.getFirstLinkAddress();
    std::uint64_t address = first;
    std::uint32_t used = chain.getFirstLinkSize();
    do {
        std::uint8_t* memory = chain.memoryAt(address);
        if (memory == nullptr || used < 16 || (used - 16) % 16 != 0) return {};
        links.push_back({memory, load32(memory), load32(memory + 4), load64(memory + 8), (used - 16) / 16});
        for (std::uint32_t i = 0; i < links.back().entries; ++i)
            if (load32(memory + 16 + 16 * i + 4) != 0) return {};
        address = links.back().nextAddress;
        used = links.back().nextSize;
    } while (address != 0 && address != first);
    return links;
}

// The same chain written without the chain's machinery: each link's header, then its share of the
// map's segments as buffer entries, into the link memory the chain uses.
void BM_WriteTheSameLinkWords(benchmark::State& state) {
    tRing ring;
    tNotingChain chain;
    tStatus status;
    chain.initialize(&ring.configuration, static_cast<std::uint32_t>(state.range(0)), status);
    nQXHLOG100::tStatus2 loaded;
    nQXVEXOP100::loadScatterGatherList(chain, ring.map, loaded);
    const std::vector<tLinkPlan> links = planOf(chain);
    if (links.empty() || loaded.getCode() != 0 || status.code != 0) {
        state.SkipWithError("no chain to copy");
        return;
    }
    std::vector<std::vector<std::uint8_t>> written;
    for (const tLinkPlan& link : links) {
        written.emplace_back(link.memory, link.memory + 16 + 16 * link.entries);
        std::memset(link.memory, 0, written.back().size());
    }
    for (auto _ : state) {
        writeLinkWords(links, ring.map);
        std::atomic_thread_fence(std::memory_order_release);
        benchmark::ClobberMemory();
    }
    for (std::size_t i = 0; i < links.size(); ++i)
        if (std::memcmp(links[i].memory, written[i].data(), written[i].size()) != 0)
            state.SkipWithError("the words differ from the chain's");
    state.counters["links"] = static_cast<double>(links.size());
}
BENCHMARK(BM_WriteTheSameLinkWords)->Arg(512)->Arg(4096)->Unit(benchmark::kMicrosecond);

// The allocations a build from a reset chain must make, and the frees of the reset before it: a
// link object for every link but the first, which the reset keeps, and a block of link memory for
// every block but the oldest; then the same link words written as above, and the blocks made
// visible to the device as a finished chain makes them.
void BM_AllocateAndWriteTheSameLinks(benchmark::State& state) {
    tRing ring;
    tNotingChain chain;
    tStatus status;
    chain.initialize(&ring.configuration, static_cast<std::uint32_t>(state.range(0)), status);
    nQXHLOG100::tStatus2 loaded;
    nQXVEXOP100::loadScatterGatherList(chain, ring.map, loaded);
    const std::vector<tLinkPlan> links = planOf(chain);
    if (links.empty() || loaded.getCode() != 0 || status.code != 0 || chain.blocks.empty()) {
        state.SkipWithError("no chain to copy");
        return;
    }
    // Blocks made by a chain of the same configuration and link size, so that they are the same.
    tNotingChain maker;
    maker.initialize(&ring.configuration, static_cast<std::uint32_t>(state.range(0)), status);
    std::vector<tDREVOKSGL::tLinkMemory*> blocks(chain.blocks.size() - 1, nullptr);
    std::vector<void*> objects(links.size() - 1, nullptr);
    const auto release = [&] {
        for (void*& object : objects) {
            tDREVOKSGLChunkyLink::operator delete(object);
            object = nullptr;
        }
        for (tDREVOKSGL::tLinkMemory*& block : blocks) {
            delete block;
            block = nullptr;
        }
    };
    for (auto _ : state) {
        release();
        for (tDREVOKSGL::tLinkMemory*& block : blocks) block = maker.allocateBlock(status);
        for (void*& object : objects)
            object = tDREVOKSGLChunkyLink::operator new(sizeof(tDREVOKSGLChunkyLink), status);
        writeLinkWords(links, ring.map);
        for (tDREVOKSGL::tLinkMemory* block : blocks) block->commit();
        std::atomic_thread_fence(std::memory_order_release);
        benchmark::ClobberMemory();
    }
    release();
    if (status.code != 0) state.SkipWithError("an allocation failed");
    state.counters["blocks"] = static_cast<double>(blocks.size());
    state.counters["link objects"] = static_cast<double>(objects.size());
}
BENCHMARK(BM_AllocateAndWriteTheSameLinks)->Arg(512)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {
            {"direct DMA map load", "BM_LoadDirectMap", "BM_WalkPageListRunsOnce", 1.3,
             "one page-list question per run, each answer stored as a segment"},
            {"link chain, 512-byte links", "BM_BuildAndFinalizeChain/512", "BM_AllocateAndWriteTheSameLinks/512", 1.3,
             "the same link objects and link memory blocks allocated, freed and committed, the same words written"},
            {"link chain, 4096-byte links", "BM_BuildAndFinalizeChain/4096", "BM_AllocateAndWriteTheSameLinks/4096",
             1.3,
             "the same link objects and link memory blocks allocated, freed and committed, the same words written"},
            {"link chain, 512-byte links, against the words alone", "BM_BuildAndFinalizeChain/512",
             "BM_WriteTheSameLinkWords/512", 0, "the same link words written into link memory already mapped"},
            {"link chain, 4096-byte links, against the words alone", "BM_BuildAndFinalizeChain/4096",
             "BM_WriteTheSameLinkWords/4096", 0, "the same link words written into link memory already mapped"},
        });
}
