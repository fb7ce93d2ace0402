/*
 * Works out where each cached record sits in the image and which flash addresses its copies have.
 * Image offsets depend on the catalog record alone, while the flash addresses are read from keys
 * of the device-specific node. The order in which the table is filled is the contract here: a
 * section's kind doubles as its position in the table, so looking up an index needs no search.
 */
#include "source/qxkavp/kdx3/eeprom/tQuentaFlashCachingStrategy.h"

#include "source/qxkavp/kdx3/eeprom/flashSectionLayout.h"
#include "source/qxkavp/kdx3/eeprom/tKDX3EEPROMDeviceSpecificNode.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tQuentaFlashCachingStrategy");
constexpr std::uint32_t kTableGrowthLine = 61;
constexpr std::uint32_t kUnknownKindLine = 118;
}  // namespace

using namespace nFlashSectionLayout;

std::uint32_t tQuentaFlashCachingStrategy::imageSize(const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                                     nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return 0;
    return tableAreaSize(catalogRecord) + channelCount(catalogRecord) * 2 * kSideOneRecord +
           sideTwoAreaSize(catalogRecord) * 2 + 86;
}

void tQuentaFlashCachingStrategy::buildSectionTable(tCachedSectionTable& sections,
                                                    tKDX3EEPROMDeviceSpecificNode& node, iBaseEEPROM*,
                                                    const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                                    nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const std::uint32_t s0 = mainSectionSize(catalogRecord);
    if (!reserve(sections, 4)) {
        kSource.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, kTableGrowthLine);
        return;
    }
    // Each record starts its predecessor's length plus kRecordOverhead further on. The last member
    // is 1 for the sections with two flash addresses and 0 for the table area, which has one copy
    // and so a second address of 0. Changing the order of these four calls would break
    // sectionIndex.
    append(sections, {0, s0, node.getValue(64, status), node.getValue(65, status), 1});
    append(sections, {s0 + kRecordOverhead, s0, node.getValue(66, status), node.getValue(67, status), 1});
    append(sections, {2 * (s0 + kRecordOverhead), kInformationItemsSize, node.getValue(68, status),
                      node.getValue(69, status), 1});
    append(sections, {2 * (s0 + kRecordOverhead) + kInformationItemsSize + kRecordOverhead,
                      tableAreaSize(catalogRecord), node.getValue(15, status), 0, 0});
}

void tQuentaFlashCachingStrategy::clearSectionTable(tCachedSectionTable& sections, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    sections._erase(0, sections.size());
}

std::uint32_t tQuentaFlashCachingStrategy::sectionIndex(std::uint32_t kind, nQXHLOG100::tStatus2& status) {
    if (kind <= kTableArea) return kind;
    // An error already in the status is kept, but the caller still gets kNoSection.
    if (status.isNotFatal()) kSource.report(status, nQXQuarl000::nStatusCode::kActionNotSupported, kUnknownKindLine);
    return kNoSection;
}

}  // namespace nQXVEXOP100
