// Every block map's window and flush register as the bus and the configuration-port helper lay
// them out, from the maps' descriptions; and each map's registers lie inside its window.
#include "regmap/tSampleMapFixture.h"

#include "qxkdx3/tAI.gen.h"
#include "qxkdx3/tAO.gen.h"
#include "qxkdx3/tBrdServices.gen.h"
#include "qxkdx3/tBusInterface.gen.h"
#include "qxkdx3/tCounter.gen.h"
#include "qxkdx3/tDI.gen.h"
#include "qxkdx3/tDO.gen.h"
#include "qxkdx3/tDrevokConfigPort.gen.h"
#include "qxkdx3/tDrevokConfigPortBitBanging.gen.h"
#include "qxkdx3/tDrevokConfigPortFPGA.gen.h"
#include "qxkdx3/tDrevokConfigPortI2C.gen.h"
#include "qxkdx3/tDrevokConfigPortParallel.gen.h"
#include "qxkdx3/tDrevokConfigPortSPI.gen.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxkdx3/tStreamCircuitRegMap.gen.h"
#include "qxkdx3/tTriggers.gen.h"

namespace qxtest {
namespace {

using namespace nQXKDX3100;
using tMapGeometry = tBenchTest;

// One map's description as plain values. The maps are different types, so their constants are
// copied into this common shape to let one table and one loop cover them.
struct tGeometry {
    const char* map;
    std::uint32_t window;
    std::uint32_t flush;
    // Where the map's registers end, counted from the map's own base, with those of its sub-maps
    // included.
    std::uint32_t extent;
};

// The three values are static constants of the type, so no map is built and no bus accessor is
// needed. The name serves only to label a failure.
template <class tMap> tGeometry geometryOf(const char* name) {
    return {name, tMap::kWindowSize, tMap::kFlushOffset, tMap::kExtent};
}

TEST_F(tMapGeometry, WindowsAndFlushRegistersAreTheLayoutsOnes) {
    const struct {
        // This member holds what the map's type states. The literals beside it do not depend on
        // the maps, so changing a map's constant fails here until its row is changed too.
        tGeometry described;
        std::uint32_t window;
        std::uint32_t flush;
    } cases[] = {
        {geometryOf<tAI>("AI"), 0x90, 0x04},
        {geometryOf<tAO>("AO"), 0xAC, 0x58},
        {geometryOf<tBrdServices>("BrdServices"), 0x7D, 0x60},
        {geometryOf<tBusInterface>("BusInterface"), 0x88, 0x70},
        {geometryOf<tCounter>("Counter"), 0x40, 0x0C},
        {geometryOf<tDI>("DI"), 0x80, 0x04},
        {geometryOf<tDO>("DO"), 0x84, 0x00},
        {geometryOf<tKdxEndpointRegMap>("KdxEndpoint"), 0x2838, 0x2200},
        {geometryOf<tStreamCircuitRegMap>("StreamCircuit"), 0x1000, 0x800},
        {geometryOf<tTriggers>("Triggers"), 0x107, 0xDC},
        {geometryOf<tDrevokConfigPort>("configuration-port block"), 0x1FF, 0x10},
        {geometryOf<tDrevokConfigPortBitBanging>("bit-banging port"), 16, 0},
        {geometryOf<tDrevokConfigPortSPI>("SPI port"), 16, 0},
        {geometryOf<tDrevokConfigPortParallel>("parallel port"), 16, 0},
        {geometryOf<tDrevokConfigPortI2C>("I2C port"), 16, 0},
        {geometryOf<tDrevokConfigPortFPGA>("FPGA port"), 16, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.described.map);
        EXPECT_EQ(c.described.window, c.window);
        EXPECT_EQ(c.described.flush, c.flush);
        // The bound is inclusive: an extent equal to the window still passes. AI ends at 0x7A
        // inside a window of 0x90.
        EXPECT_LE(c.described.extent, c.described.window);
    }
    // A sub-map counts from its base: the input timer ends at 0x40 + 0x3A in the analog-input window.
    EXPECT_EQ(tAI::kExtent, 0x7Au);
    // The base 0x40 is absent here because the timer counts from its own start. A register added
    // behind the timer's last one would move this number and the analog-input extent together.
    EXPECT_EQ(tInTimer::kExtent, 0x3Au);
}

}  // namespace
}  // namespace qxtest
