// What the caching-strategy tests share: a device-specific node over a calibration image in a byte
// array, holding the keys a test gives.
#pragma once

#include "support/tByteArrayEEPROM.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/eeprom/tCachedSection.h"
#include "source/qxkavp/kdx3/eeprom/tDrevokRootNode.h"
#include "source/qxkavp/kdx3/eeprom/tKDX3EEPROMDeviceSpecificNode.h"

#include <qx/hw/calibrationImage.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <vector>

namespace nQXVEXOP100 {
inline bool operator==(const tCachedSection& a, const tCachedSection& b) {
    return a.imageOffset == b.imageOffset && a.length == b.length && a.copyA == b.copyA && a.copyB == b.copyB &&
           a.dualCopy == b.dualCopy;
}
inline std::ostream& operator<<(std::ostream& out, const tCachedSection& s) {
    return out << "{" << s.imageOffset << ", " << s.length << ", 0x" << std::hex << s.copyA << ", 0x" << s.copyB
               << std::dec << ", " << s.dualCopy << "}";
}
}  // namespace nQXVEXOP100

namespace qxtest {

struct tStrategyNode {
    tStrategyNode(const std::vector<qxhw::tCalibrationKey>& keys, const nQXVEXORLP100::tDeviceCaps* row)
        : memory(imageWith(keys)) {
        nQXHLOG100::tStatus2 status;
        nQXVEXOP100::tDrevokRootNode root(&memory, row, status, false);
        const std::uint32_t address = root.findNode(1, status);
        node = std::make_unique<nQXVEXOP100::tKDX3EEPROMDeviceSpecificNode>(address, &memory, row, status, false);
        EXPECT_EQ(reportOf(status), kClean);
    }
    static std::vector<std::uint8_t> imageWith(const std::vector<qxhw::tCalibrationKey>& keys) {
        qxhw::tFlashLayout layout;
        layout.keys = keys;
        return qxhw::buildFlashImage(layout).bytes();
    }

    tByteArrayEEPROM memory;
    std::unique_ptr<nQXVEXOP100::tKDX3EEPROMDeviceSpecificNode> node;
};

inline std::vector<nQXVEXOP100::tCachedSection> entries(const nQXVEXOP100::tCachedSectionTable& table) {
    return {table.data(), table.data() + table.size()};
}

// Keys of the three dual-copy sections and the table area.
inline const std::vector<qxhw::tCalibrationKey> kSectionKeys = {
    {64, 0x10000}, {65, 0x20000}, {66, 0x30000}, {67, 0x40000}, {68, 0x50000}, {69, 0x60000}, {15, 0x70000}};

// Handed an error, a strategy neither fills a table nor empties one: the refused fill leaves it empty,
// the clean one after it (`between` runs first, on the clean status) makes `sections`, and the refused
// clearing keeps them.
template <class tStrategy, class tBetween>
void expectAnIncomingErrorLeavesTheTableAlone(tStrategy& strategy, const nQXVEXORLP100::tDeviceCaps* row,
                                              std::size_t sections, tBetween between) {
    tStrategyNode node(kSectionKeys, row);
    nQXVEXOP100::tCachedSectionTable table;
    nQXHLOG100::tStatus2 failed;
    failed.setCode(-1, "test", "test", 1);
    strategy.buildSectionTable(table, *node.node, &node.memory, row, failed);
    EXPECT_EQ(table.size(), 0u);
    nQXHLOG100::tStatus2 status;
    between(status);
    strategy.buildSectionTable(table, *node.node, &node.memory, row, status);
    ASSERT_EQ(table.size(), sections);
    strategy.clearSectionTable(table, failed);
    EXPECT_EQ(table.size(), sections);
    EXPECT_EQ(reportOf(failed), (tReport{-1, "test", 1}));
    strategy.clearSectionTable(table, status);
}

}  // namespace qxtest
