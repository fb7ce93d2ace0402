/*
 * Builds the two board layouts at compile time from one function, so the block and record tables
 * are written once and the KDX3 size is the single input. The static assertions then check the
 * results, and a table edit that breaks one of them stops the build. The checked values are
 * finally copied into the two objects that the header declares for the rest of the program.
 */
#include "qxkdx3/tKDX3LayoutDescriptor.h"

namespace nQXKDX3100 {
namespace {

// Rows are matched to blocks by position, so they must stay in the order of tBlock; the names
// beside them are only comments. The GenericTimer row is all zeros but has to remain, because it
// keeps StreamCircuit at index 9 and Triggers at index 10.
constexpr tKDX3LayoutDescriptor layoutOfSize(std::uint32_t kdx3Size) {
    return tKDX3LayoutDescriptor{
        0x20000,
        kdx3Size,
        {
            // count, reserved, base, window, stride, flush
            {1, {}, 0x270, 0x90, 0, 0x04, {}},           // AI
            {1, {}, 0x400, 0xAC, 0, 0x58, {}},           // AO
            {1, {}, 0x000, 0x7D, 0, 0x60, {}},           // BrdServices
            {1, {}, 0x000, 0x88, 0, 0x70, {}},           // BusInterface
            {4, {}, 0x300, 0x40, 0x40, 0x0C, {}},        // Counter
            {1, {}, 0x530, 0x80, 0, 0x04, {}},           // DI
            {1, {}, 0x4AC, 0x84, 0, 0x00, {}},           // DO
            {1, {}, 0x000, 0x2838, 0, 0x2200, {}},       // KdxEndpoint
            {0, {}, 0, 0, 0, 0, {}},                     // GenericTimer
            {8, {}, 0x4000, 0x1000, 0x2000, 0x800, {}},  // StreamCircuit
            {1, {}, 0x000, 0x107, 0, 0xDC, {}},          // Triggers
        },
        {
            {1, 0x5000, 0x1000, 0, 0x4, 1, 0xC00, 0x90},
            {1, 0x14000, 0x1000, 0, 0x58, 0, 0x400, 0x70},
            {1, 0x11000, 0x1000, 0, 0x0, 1, 0xC70, 0x40},
            {4, 0x7000, 0x1000, 0x2000, 0xC, 1, 0xC00, 0x40},
            {1, 0xF000, 0x1000, 0, 0x4, 1, 0xC00, 0x80},
            {1, 0x15000, 0x1000, 0, 0x0, 0, 0x4AC, 0x32},
            {1, 0x13000, 0x1000, 0, 0x0, 1, 0xC34, 0x80},
            {0, 0x16000, 0, 0, 0, 0, 0, 0},
        },
    };
}

// The two layouts differ in kdx3Size alone.
constexpr bool equalButForSize(const tKDX3LayoutDescriptor& a, const tKDX3LayoutDescriptor& b) {
    if (a.kdx3Offset != b.kdx3Offset) return false;
    // kdx3Size is left out on purpose, and the blocks are compared by count, base, window, stride
    // and flush. A field added to the block record needs its own test here, or a difference in it
    // goes unnoticed.
    for (std::uint32_t i = 0; i < tKDX3LayoutDescriptor::kBlockCount; ++i) {
        const tKDX3BlockDescriptor& x = a.blocks[i];
        const tKDX3BlockDescriptor& y = b.blocks[i];
        if (x.count != y.count || x.base != y.base || x.window != y.window || x.stride != y.stride ||
            x.flush != y.flush)
            return false;
    }
    for (std::uint32_t r = 0; r < 8; ++r)
        for (std::uint32_t w = 0; w < 8; ++w)
            if (a.records[r][w] != b.records[r][w]) return false;
    return true;
}

constexpr tKDX3LayoutDescriptor kStandard = layoutOfSize(0x20000);
constexpr tKDX3LayoutDescriptor kSolvander = layoutOfSize(0x40000);
// Both spaces start at 0x20000 in the BAR, so the standard one ends at 0x40000 and the Solvander
// one at 0x60000.
static_assert(kStandard.kdx3Offset == 0x20000 && kStandard.kdx3Size == 0x20000 && kSolvander.kdx3Size == 0x40000,
              "the KDX3 space: 0x20000 long at 0x20000, 0x40000 long on a Solvander board");
static_assert(equalButForSize(kStandard, kSolvander), "the layouts differ in the KDX3 size alone");
// Instance n of a counter lies at base + n * stride: 0x300 + 3 * 0x40 = 0x3C0. Stride and window
// are both 0x40, so the four windows adjoin without a gap.
static_assert(kStandard.blocks[tKDX3LayoutDescriptor::kCounter].count == 4 &&
                  kStandard.blocks[tKDX3LayoutDescriptor::kCounter].base +
                          3 * kStandard.blocks[tKDX3LayoutDescriptor::kCounter].stride ==
                      0x3C0,
              "counter 3's window starts at KDX3 + 0x3C0");
static_assert(kStandard.blocks[tKDX3LayoutDescriptor::kGenericTimer].count == 0, "no board has a generic timer");
static_assert(kStandard.blocks[tKDX3LayoutDescriptor::kStreamCircuit].count == 8, "eight stream circuits");

}  // namespace

// constinit makes the compiler reject any run-time initialisation, so both layouts can be read
// from other static initialisers.
constinit const tKDX3LayoutDescriptor kKDX3Layout = kStandard;
constinit const tKDX3LayoutDescriptor kKDX3LayoutSolvander = kSolvander;

}  // namespace nQXKDX3100
