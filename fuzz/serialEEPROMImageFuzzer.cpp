// Calibration images on the serial EEPROM: a well-formed image (node tree or the fixed node of bus
// kind 4, the device-specific node in either pair format, three regions) with the input's patches
// over it, read by the serial EEPROM's header parse, then the input's transfers, loads and commits.
// Whatever the image holds: no crash, no access outside the chip or its window, no allocation above
// the memory's size, and nothing left live once the memory is gone.
//
// Input: a layout byte (bit 0: format 3 or 4 pairs, bit 1: the fixed node, bits 2-3: the region sizes),
// the patches (calibrationOperations.h), then the memory operations.
#include "calibrationOperations.h"
#include "fuzzBench.h"
#include "fuzzInput.h"

#include "support/catalogRecords.h"
#include "support/serialEEPROMBoard.h"

#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"
#include "source/qxkavp/kdx3/tDeviceInfoBlock.h"

#include <qx/bench/testbench.h>
#include <qx/hw/calibrationImage.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern const std::size_t kPlainInputs = 3000;
extern const std::size_t kPlainInputBytes = 160;

namespace {

constexpr std::uint32_t kSize = 2048;

// The Zenk row on bus kind 4: the node at address 4, no tree.
const nQXVEXORLP100::tBusCaps kBusKind4 = qxtest::catalog::busOfKind(4);
nQXVEXORLP100::tDeviceCaps zenkOnBusKind4() {
    nQXVEXORLP100::tDeviceCaps row = qxtest::catalog::zenkRow();
    row.bus = &kBusKind4;
    return row;
}

std::vector<std::uint8_t> ramp(std::uint32_t n, std::uint8_t first) {
    std::vector<std::uint8_t> data(n);
    for (std::uint32_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(first + i);
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const nQXVEXORLP100::tDeviceCaps kBusKind4Row = zenkOnBusKind4();
    qxfuzz::loadModuleOnce();
    qxfuzz::startInput();
    const std::int64_t live = qxbench::liveAllocations();
    qxfuzz::tFuzzInput input(data, size);
    const std::uint8_t shape = input.u8();
    qxhw::tSerialEEPROMLayout layout;
    layout.size = kSize;
    layout.format = (shape & 1) != 0 ? 4 : 3;
    layout.fixedNode = (shape & 2) != 0;
    const std::uint32_t scale = 1 + (shape >> 2 & 3);
    layout.regionData[0] = ramp(16 * scale, 0x10);
    layout.regionData[1] = ramp(24 * scale, 0x40);
    layout.regionData[2] = ramp(12 * scale, 0xA0);
    layout.extraKeys = {{16, 0x600}, {17, 0x20}};
    qxhw::tSerialEEPROMImage built = qxhw::buildSerialEEPROMImage(layout);
    qxfuzz::tImageLandmarks landmarks;
    landmarks.node = built.nodeAddress;
    landmarks.regions.assign(std::begin(built.regionAddress), std::end(built.regionAddress));
    qxfuzz::applyPatches(built.image, landmarks, input);

    const nQXVEXORLP100::tDeviceCaps& row = layout.fixedNode ? kBusKind4Row : qxtest::catalog::zenkRow();
    {
        qxtest::tSerialEEPROMBoard board(built.image.bytes());
        qxfuzz::require(board.helperCode == 0, "the configuration-port helper was not built");
        nQXVEXOR100::tDeviceInfoBlock info;
        info.caps = &row;
        qxbench::resetLargestAllocationRequest();
        {
            nQXHLOG100::tStatus2 status;
            nQXVEXOP100::tDrevokKDX3EEPROM memory(board.helper.get(), &row, &info, kSize, 0, status);
            memory.readHeader(status);
            qxfuzz::runMemoryOperations(memory, input);
        }
        qxfuzz::require(qxbench::largestAllocationRequest() <= kSize,
                        "an allocation of %zu bytes for a %u-byte memory", qxbench::largestAllocationRequest(),
                        kSize);
    }
    qxfuzz::requireNoPlatformFailures();
    qxfuzz::requireLive(live);
    return 0;
}
