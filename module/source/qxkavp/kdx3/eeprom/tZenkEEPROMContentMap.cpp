/*
 * Finds where calibration data lies in a board's EEPROM and answers address queries from what it
 * found. readAreas brackets readLayout with open and close; readLayout takes the region bases and
 * lengths, then has findNode locate the node whose keys give the DAC word addresses and power-up
 * table bases. The locate methods afterwards work only from those stored values and do not touch
 * the memory. On a simulated device nothing is read, and the keyed addresses stay at zero.
 */
#include "source/qxkavp/kdx3/eeprom/tZenkEEPROMContentMap.h"

#include "source/qxkavp/kdx3/eeprom/iBaseKDX3EEPROM.h"
#include "source/qxkavp/kdx3/eeprom/tDrevokRootNode.h"
#include "source/qxkavp/kdx3/eeprom/tKDX3EEPROMDeviceSpecificNode.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

using nQXHLOG100::tStatus2;
namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace {
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tZenkEEPROMContentMap");
constexpr std::uint32_t kNoMemoryLine = 97;
constexpr std::uint32_t kDACChannelLine = 171;
constexpr std::uint32_t kDACKeyMissingLine = 176;
constexpr std::uint32_t kUnknownTableItemLine = 199;

constexpr std::uint32_t kFixedNodeBusKind = 4;
// An address in the memory; that it equals the bus kind above does not make the two
// interchangeable.
constexpr std::uint32_t kFixedNodeAddress = 4;
constexpr std::uint32_t kDeviceSpecificNodeId = 1;
constexpr std::uint16_t kTableKeyPort0 = 16;
constexpr std::uint16_t kTableKeyPorts1And2 = 17;
// Channel keys are consecutive, so channel 2 is read from key 48 + 2 = 50.
constexpr std::uint16_t kFirstDACKey = 48;

// (offset, size) per port: kind 2, then kind 0.
constexpr std::uint32_t kTable[2][3][2] = {
    {{0, 4}, {0, 1}, {1, 1}},
    {{4, 4}, {2, 1}, {3, 1}},
};
}  // namespace

tZenkEEPROMContentMap::tZenkEEPROMContentMap(iBaseKDX3EEPROM* memory, const nQXVEXOR100::tDeviceInfoBlock* deviceInfo,
                                             const nQXVEXORLP100::tDeviceCaps* catalogRecord, tStatus2& status,
                                             std::uint8_t simulated)
    : tZenkEEPROMContentMap(memory, deviceInfo, catalogRecord, kQepaGeometry, kSource, status, simulated) {}

// Only the address of source is kept, so the report source must outlive the map; a constant with
// static storage, as kSource is, meets this.
tZenkEEPROMContentMap::tZenkEEPROMContentMap(iBaseKDX3EEPROM* memory, const nQXVEXOR100::tDeviceInfoBlock* deviceInfo,
                                             const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                             const tGeometry& geometry, const nQXQuarl000::tReportSource& source,
                                             tStatus2& status, std::uint8_t simulated)
    : tFamilyEEPROMContentMap(catalogRecord, geometry, status), source_(&source), memory_(memory),
      deviceInfo_(deviceInfo), dacWordAddress_{0, 0, 0, 0}, tableBase0_(0), tableBase1_(0), tableBase2_(0),
      simulated_(simulated) {
    // A simulated device's map keeps what construction gave it and answers as computed.
    if (deviceSimulated()) bounded_ = 0;
}

tZenkEEPROMContentMap::~tZenkEEPROMContentMap() = default;

// Without a device-info block the device counts as real, and the memory is then read.
bool tZenkEEPROMContentMap::deviceSimulated() const { return deviceInfo_ != nullptr && deviceInfo_->simulated != 0; }

void tZenkEEPROMContentMap::readAreas(tStatus2& status) {
    if (status.isFatal() || deviceSimulated()) return;
    if (memory_ == nullptr) {
        source_->report(status, nStatusCode::kMissingObject, kNoMemoryLine);
        return;
    }
    // The simulated_ flag is separate from the device's own: here the layout is still read, but
    // opening and closing the memory is left to the caller.
    if (simulated_ != 0) {
        readLayout(status);
        return;
    }
    // A failed open is not tested here; its error goes into readLayout, which returns at its first
    // fatal check before taking any region.
    memory_->open(status);
    readLayout(status);
    // Whatever failed after the open, the port goes back and the window is unmapped.
    tStatus2 closed;
    // Closing gets a fresh status so that an error from the open or the reading is not passed into
    // it; the outcome is joined to the caller's status afterwards.
    memory_->close(closed);
    status.assign(closed);
}

void tZenkEEPROMContentMap::readLayout(tStatus2& status) {
    memory_->initializeChecksums(status);
    if (status.isFatal()) return;
    baseB_ = memory_->getRegion1Start(status);
    baseA_ = memory_->getRegion0Start(status);
    informationBase_ = memory_->getRegion2Start(status);
    placeRecordedItem();
    sizeA_ = memory_->getRegion0Length(status);
    sizeB_ = memory_->getRegion1Length(status);

    const std::uint32_t nodeAddress = findNode(status);
    // With no node found, the region bases and lengths taken above remain, and the keyed addresses
    // keep their earlier values without a report from here.
    if (status.isFatal() || nodeAddress == tDrevokRootNode::kFailure) return;
    tKDX3EEPROMDeviceSpecificNode node(nodeAddress, memory_, capabilities_, status, false);
    tableBase0_ = node.getValue(kTableKeyPort0, status);
    tableBase1_ = node.getValue(kTableKeyPorts1And2, status);
    // Ports 1 and 2 share one base; their table offsets tell them apart.
    tableBase2_ = tableBase1_;
    for (std::uint32_t channel = 0; channel < kDACChannels; ++channel) {
        dacWordAddress_[channel] = node.getValue(static_cast<std::uint16_t>(kFirstDACKey + channel), status);
    }
}

// On the fixed bus kind the node tree is not consulted at all. Without a catalog record the kind
// is unknown, so the tree is searched.
std::uint32_t tZenkEEPROMContentMap::findNode(tStatus2& status) {
    if (capabilities_ != nullptr && capabilities_->busKind() == kFixedNodeBusKind) return kFixedNodeAddress;
    tDrevokRootNode root(memory_, capabilities_, status, false);
    return root.findNode(kDeviceSpecificNodeId, status);
}

void tZenkEEPROMContentMap::locateDACWord(std::uint32_t index, std::uint32_t* address, std::uint32_t* size,
                                          tStatus2& status) {
    *address = 0;
    *size = 0;
    if (index >= kDACChannels) {
        source_->report(status, nStatusCode::kActionNotSupported, kDACChannelLine);
        return;
    }
    *address = dacWordAddress_[index];
    // The channel is valid but its key was absent when the layout was read, so size stays 0 and
    // marks the address as unusable.
    if (*address == kMissingKey) {
        source_->report(status, nStatusCode::kActionNotSupported, kDACKeyMissingLine);
        return;
    }
    *size = kDACWordSize;
}

void tZenkEEPROMContentMap::locateTableItem(std::uint32_t kind, std::uint32_t index, std::uint32_t* address,
                                            std::uint32_t* size, tStatus2& status) {
    // The table yields an offset within the port's area, and the base is added only when a cell
    // was found. Kind 0 at index 2 has offset 3 and size 1, so with tableBase2_ at 256 the address
    // becomes 259.
    if (powerUpTableCell(kTable, kind, index, *source_, kUnknownTableItemLine, address, size, status))
        *address += index == 0 ? tableBase0_ : index == 1 ? tableBase1_ : tableBase2_;
}

}  // namespace nQXVEXOP100
