/*
 * Turns a BAR 0 offset, with the width and direction of the access, into text for a register
 * trace. Offsets below kKDX3 are matched against the bridge's registers and ranges, the others
 * against the blocks placed by kKDX3Layout, instance by instance. findIn picks the register row
 * and the array element, and named puts the text together. An offset that nothing covers comes
 * back in hex, so the caller gets a text in each case.
 */
#include "sim/registerTrace.h"

#include "qxkdx3/tAI.names.h"
#include "qxkdx3/tAO.names.h"
#include "qxkdx3/tBrdServices.names.h"
#include "qxkdx3/tBusInterface.names.h"
#include "qxkdx3/tCounter.names.h"
#include "qxkdx3/tDI.names.h"
#include "qxkdx3/tDO.names.h"
#include "qxkdx3/tDrevokConfigPort.names.h"
#include "qxkdx3/tKdxEndpointRegMap.names.h"
#include "qxkdx3/tStreamCircuitRegMap.names.h"
#include "qxkdx3/tTriggers.names.h"

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"

#include <cstdio>
#include <span>

namespace qxsim {
namespace {

// Where the bridge's part of BAR 0 ends; the block bases of the layout count from here.
constexpr std::uint64_t kKDX3 = 0x20000;

// Holds no width or direction, unlike the rows of the register tables, so a bridge register gets
// the same name for any kind of access.
struct tBridgeName {
    std::uint32_t offset;
    const char* name;
};
namespace nBridge = nQXVEXOR100::nQXADUB000::nDREVOKBridge;
constexpr tBridgeName kBridgeRegisters[] = {
    {nBridge::kIdentityRegister, "identity"},
    {nBridge::kRevisionRegister, "revision"},
    {nBridge::kChannelCapabilities, "channel capabilities"},
    {nBridge::kPortCapabilities, "port capabilities"},
    {0x18, "configuration-port count"},
    {nBridge::kFirstChannelBlock, "first DMA channel block"},
    {nBridge::kRebootControl, "reboot control"},
    {nBridge::kInterruptControl, "interrupt control"},
    {nBridge::kChannelSetup, "channel setup"},
    {nBridge::kWordBufferControl, "interrupt word buffer control"},
    {nBridge::kWordBufferAddress, "interrupt word buffer address"},
    {nBridge::kWindowSizeLog2, "window size"},
};

// Ties a block of the layout to its register names. block is the index into layout.blocks, so
// base, count, stride and window come from the descriptor and are not repeated here.
struct tBlockNames {
    nQXKDX3100::tKDX3LayoutDescriptor::tBlock block;
    const char* map;
    std::span<const qxregnames::tRegisterName> names;
};
// An access to a block without a row here is shown by its hex offset only.
const tBlockNames kBlocks[] = {
    {nQXKDX3100::tKDX3LayoutDescriptor::kAI, "tAI", qxregnames::tAI},
    {nQXKDX3100::tKDX3LayoutDescriptor::kAO, "tAO", qxregnames::tAO},
    {nQXKDX3100::tKDX3LayoutDescriptor::kCounter, "tCounter", qxregnames::tCounter},
    {nQXKDX3100::tKDX3LayoutDescriptor::kDI, "tDI", qxregnames::tDI},
    {nQXKDX3100::tKDX3LayoutDescriptor::kDO, "tDO", qxregnames::tDO},
    {nQXKDX3100::tKDX3LayoutDescriptor::kStreamCircuit, "tStreamCircuitRegMap", qxregnames::tStreamCircuitRegMap},
    {nQXKDX3100::tKDX3LayoutDescriptor::kBusInterface, "tBusInterface", qxregnames::tBusInterface},
    {nQXKDX3100::tKDX3LayoutDescriptor::kBrdServices, "tBrdServices", qxregnames::tBrdServices},
    {nQXKDX3100::tKDX3LayoutDescriptor::kKdxEndpoint, "tKdxEndpointRegMap", qxregnames::tKdxEndpointRegMap},
    {nQXKDX3100::tKDX3LayoutDescriptor::kTriggers, "tTriggers", qxregnames::tTriggers},
};

// Returns the first row that fits offset, width and direction, or null. The offset counts from the
// start of the map. element is written only on a hit, and the returned pointer points into the
// table, which must outlive it.
const qxregnames::tRegisterName* findIn(std::span<const qxregnames::tRegisterName> table, std::uint32_t offset,
                                        std::uint32_t width, bool write, std::uint32_t& element) {
    for (const auto& row : table) {
        if (row.width != width || (write ? !row.writable : !row.readable)) continue;
        const std::uint32_t count = row.elements == 0 ? 1 : row.elements;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Only the exact start of an element matches: a row at 0x10 with 3 elements and stride
            // 4 covers 0x10, 0x14 and 0x18, but not 0x12.
            if (offset == row.offset + i * row.stride) {
                element = i;
                return &row;
            }
        }
    }
    return nullptr;
}

// A negative instance leaves out the index after the map, and a row with 0 elements leaves out the
// one after the register. Map tCounter with instance 2 and element 1 of an array gives
// tCounter[2].name[1].
std::string named(const char* map, std::int64_t instance, const qxregnames::tRegisterName& row,
                  std::uint32_t element) {
    char index[24] = "";  // "[", up to 19 digits, "]"
    if (instance >= 0) std::snprintf(index, sizeof index, "[%lld]", static_cast<long long>(instance));
    char elementIndex[16] = "";
    if (row.elements != 0) std::snprintf(elementIndex, sizeof elementIndex, "[%u]", element);
    char text[160];
    std::snprintf(text, sizeof text, "%s%s.%s%s", map, index, row.name, elementIndex);
    return text;
}

}  // namespace

std::string nameAccess(std::uint64_t barOffset, std::uint8_t width, bool write) {
    char hex[32];
    // The fallback is written first; the lookups below return their own text or overwrite this
    // one.
    std::snprintf(hex, sizeof hex, "BAR0+0x%llX", static_cast<unsigned long long>(barOffset));
    std::uint32_t element = 0;
    if (barOffset < kKDX3) {
        // An exact register name wins over the ranges tested below.
        for (const tBridgeName& r : kBridgeRegisters) {
            if (r.offset != barOffset) continue;
            char text[64];
            std::snprintf(text, sizeof text, "bridge %s", r.name);
            return text;
        }
        if (barOffset >= 0x400 && barOffset < 0x5FF) {
            // The table's offsets count from 0x400, so BAR offset 0x410 is looked up as 0x10.
            // Without a matching row the access falls through to the tests below.
            if (const auto* row = findIn(qxregnames::tDrevokConfigPort, static_cast<std::uint32_t>(barOffset - 0x400),
                                         width, write, element))
                return named("tDrevokConfigPort", -1, *row, element);
        }
        // These registers lie 8 bytes apart, so an offset 12 bytes past the first is shown as
        // register 1.
        const std::uint64_t clearedEnd = nBridge::kWordBufferCleared + 8 * nBridge::kWordBufferClearedCount;
        if (barOffset >= nBridge::kWordBufferCleared && barOffset < clearedEnd) {
            std::snprintf(hex, sizeof hex, "bridge word buffer register %llu",
                          static_cast<unsigned long long>((barOffset - nBridge::kWordBufferCleared) / 8));
            return hex;
        }
        // 32 channel blocks of 0x100 bytes each. Offset 0x2314 gives channel 3 +0x14; the
        // remainder can be taken from barOffset itself because 0x2000 is a multiple of 0x100.
        if (barOffset >= 0x2000 && barOffset < 0x2000 + 32 * 0x100) {
            std::snprintf(hex, sizeof hex, "bridge DMA channel %llu +0x%llX",
                          static_cast<unsigned long long>((barOffset - 0x2000) / 0x100),
                          static_cast<unsigned long long>(barOffset % 0x100));
        }
        return hex;
    }
    // Cannot wrap, as every offset below kKDX3 has returned by now.
    const std::uint64_t offset = barOffset - kKDX3;
    // The names hold only for accesses to a board that uses this layout.
    const nQXKDX3100::tKDX3LayoutDescriptor& layout = nQXKDX3100::kKDX3Layout;
    for (const tBlockNames& block : kBlocks) {
        const nQXKDX3100::tKDX3BlockDescriptor& record = layout.blocks[block.block];
        for (std::uint32_t i = 0; i < record.count; ++i) {
            // Instance i starts i strides after the base: with base 0x1000, stride 0x200 and
            // window 0x100, instance 2 covers 0x1400 to 0x14FF. The index is widened first, so the
            // product is computed in 64 bits.
            const std::uint64_t base = record.base + std::uint64_t{i} * record.stride;
            if (offset < base || offset >= base + record.window) continue;
            // A window that holds the offset but has no fitting row does not end the search, so a
            // later block can still name the access. The instance number is shown only for blocks
            // that occur more than once.
            if (const auto* row =
                    findIn(block.names, static_cast<std::uint32_t>(offset - base), width, write, element))
                return named(block.map, record.count > 1 ? static_cast<std::int64_t>(i) : -1, *row, element);
        }
    }
    return hex;
}

}  // namespace qxsim
