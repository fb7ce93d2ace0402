// Fixture of the DMA tests: a DMA configuration, helpers to see a page list's bytes and segments,
// and a check that the test left no allocation live.
#pragma once

#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxadub/protons/dma/tDMAMapCore.h"
#include "qxadub/protons/dma/tPageList.h"
#include "qxadub/protons/status/tStatus.h"

#include <qx/bench/kernelLayer.h>
#include <qx/bench/testbench.h>
#include <qx/wep/wepPageList.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace nQXVEXOR100::nQXADUB000 {
inline std::ostream& operator<<(std::ostream& out, const tDMASegment& s) {
    return out << "{0x" << std::hex << s.address << ", 0x" << s.size << std::dec << "}";
}
}  // namespace nQXVEXOR100::nQXADUB000

namespace qxtest {

using nQXVEXOR100::nQXADUB000::tDMAConfiguration;
using nQXVEXOR100::nQXADUB000::tDMAMapCore;
using nQXVEXOR100::nQXADUB000::tDMASegment;
using nQXVEXOR100::nQXADUB000::tPageList;
using nQXVEXOR100::nQXADUBS100::tStatus;

constexpr std::uint64_t kPage = 4096;
constexpr std::uint64_t k4G = 0x100000000;


// Every segment of the map, from a reset iterator.
inline std::vector<tDMASegment> segmentsOf(tDMAMapCore& map) {
    std::vector<tDMASegment> segments;
    map.resetSGLIterator();
    while (map.moreSGLSegments()) segments.push_back(map.nextSGLSegment());
    return segments;
}

// What the device reads through the segments, in order.
inline std::vector<std::uint8_t> deviceBytes(const std::vector<tDMASegment>& segments) {
    std::vector<std::uint8_t> bytes;
    for (const tDMASegment& s : segments) {
        const std::size_t at = bytes.size();
        bytes.resize(at + s.size);
        qxbench::dmaRead(s.address, bytes.data() + at, s.size);
    }
    return bytes;
}

class tDMATest : public tLeakCheckedTest {
protected:
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        configuration_.setAddressingMode(tDMAConfiguration::kAddressingFull);
    }

    // A page list of whole pages straight from the kernel layer.
    static tPageList makePages(std::uint64_t pages, std::uint32_t flags = 4) {
        return tPageList{pages * kPage, 0, nQXWEP220_tPageList_createFromAllocation(pages, flags)};
    }
    static void destroyPages(tPageList& pages) {
        nQXWEP220_tPageList_destroy(pages.handle);
        pages = tPageList{};
    }

    // Bytes [at, at + n) of the list, through a kernel mapping.
    static std::vector<std::uint8_t> hostBytes(const tPageList& pages, std::uint64_t at, std::uint64_t n) {
        const std::uint64_t count = pages.size / kPage;
        auto* memory = static_cast<std::uint8_t*>(nQXWEP220_tPageList_mapToKernel(pages.handle, 0, count));
        std::vector<std::uint8_t> bytes(memory + at, memory + at + n);
        nQXWEP220_tPageList_unmapFromKernel(pages.handle, memory);
        return bytes;
    }
    static void writeHost(const tPageList& pages, std::uint64_t at, const std::vector<std::uint8_t>& bytes) {
        const std::uint64_t count = pages.size / kPage;
        auto* memory = static_cast<std::uint8_t*>(nQXWEP220_tPageList_mapToKernel(pages.handle, 0, count));
        std::memcpy(memory + at, bytes.data(), bytes.size());
        nQXWEP220_tPageList_unmapFromKernel(pages.handle, memory);
    }
    static std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
        std::vector<std::uint8_t> bytes(n);
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
        return bytes;
    }

    tDMAConfiguration configuration_;
};

}  // namespace qxtest
