/*
 * Lays out the RAM image of a flash memory as consecutive sections and pairs each with flash
 * addresses read from the device-specific node. buildSectionTable fills the table and stores
 * mainSectionSize_, which imageSize then uses, so the table has to be built first. sectionIndex
 * turns a section kind into a position in that table.
 */
#include "source/qxkavp/kdx3/eeprom/tFWUpdatableFlashCachingStrategy.h"

#include "source/qxkavp/kdx3/eeprom/flashSectionLayout.h"
#include "source/qxkavp/kdx3/eeprom/tKDX3EEPROMDeviceSpecificNode.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tFWUpdatableFlashCachingStrategy");
constexpr std::uint32_t kTableGrowthLine = 64;
constexpr std::uint32_t kUnknownKindLine = 141;

// A stored value equal to kMissingKey cannot be told from an absent key and also gives the
// fallback.
std::uint32_t keyOrDefault(tKDX3EEPROMDeviceSpecificNode& node, std::uint16_t key, std::uint32_t fallback,
                           nQXHLOG100::tStatus2& status) {
    const std::uint32_t value = node.getValue(key, status);
    return value == tKDX3EEPROMDeviceSpecificNode::kMissingKey ? fallback : value;
}
}  // namespace

using namespace nFlashSectionLayout;

std::uint32_t tFWUpdatableFlashCachingStrategy::imageSize(const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                                          nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return 0;
    return tableAreaSize(catalogRecord) + 2 * mainSectionSize_ + 74;
}

void tFWUpdatableFlashCachingStrategy::buildSectionTable(tCachedSectionTable& sections,
                                                         tKDX3EEPROMDeviceSpecificNode& node, iBaseEEPROM*,
                                                         const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                                         nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const std::uint32_t s0 = mainSectionSize_ = mainSectionSize(catalogRecord);
    if (!reserve(sections, 4)) {
        kSource.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, kTableGrowthLine);
        return;
    }
    const std::uint32_t x12 = tableAreaSize(catalogRecord);
    // Each section starts kRecordOverhead after the end of the one before: with s0 at 1000, the
    // second starts at 1000 + kRecordOverhead. The entry is appended before status is checked, so
    // after a failed key the table holds a partial list and must not be used.
    append(sections, {0, s0, node.getValue(64, status), node.getValue(65, status), 1});
    if (status.isFatal()) return;
    append(sections, {s0 + kRecordOverhead, s0, node.getValue(66, status), node.getValue(67, status), 1});
    if (status.isFatal()) return;
    append(sections, {2 * (s0 + kRecordOverhead), kInformationItemsSize, node.getValue(68, status),
                      node.getValue(69, status), 1});
    if (status.isFatal()) return;
    const std::uint32_t tableArea = 2 * (s0 + kRecordOverhead) + kInformationItemsSize + kRecordOverhead;
    // Unlike its neighbours, this section takes a single address from the node, under key 15.
    append(sections, {tableArea, x12, node.getValue(15, status), 0, 0});
    if (status.isFatal()) return;
    // Nodes without keys 82 and 83 still get this section, at the default addresses.
    const std::uint32_t copyA = keyOrDefault(node, 82, kDefaultCopyA, status);
    const std::uint32_t copyB = keyOrDefault(node, 83, kDefaultCopyB, status);
    append(sections, {tableArea + x12 + kRecordOverhead, kCustomUserInformationSize, copyA, copyB, 1});
}

void tFWUpdatableFlashCachingStrategy::clearSectionTable(tCachedSectionTable& sections,
                                                         nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // mainSectionSize_ is kept, so imageSize gives the same result after clearing.
    sections._erase(0, sections.size());
}

// The kind is itself the index, so the order of the append calls in buildSectionTable has to
// follow the numbering of the kinds. An unknown kind gives kNoSection, and an error already in
// status is not reported over.
std::uint32_t tFWUpdatableFlashCachingStrategy::sectionIndex(std::uint32_t kind, nQXHLOG100::tStatus2& status) {
    if (kind <= kCustomUserInformation) return kind;
    if (status.isNotFatal()) kSource.report(status, nQXQuarl000::nStatusCode::kActionNotSupported, kUnknownKindLine);
    return kNoSection;
}

}  // namespace nQXVEXOP100
