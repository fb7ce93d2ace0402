/*
 * Makes sure the flash starts with a readable user-information record. A first pass opens the
 * memory, finds the addresses of the two copies through the node tree and tests both; the memory
 * is closed again before the outcome is judged. Only when both copies fail the test does a second
 * pass enable writes, build the default record in a buffer and write it to both addresses.
 */
#include "source/qxkavr/kdx3/cal/nCustomUserInformation.h"

#include "source/qxkavp/kdx3/eeprom/tBaseKDX3FlashEEPROM.h"
#include "source/qxkavp/kdx3/eeprom/tDrevokRootNode.h"
#include "source/qxkavp/kdx3/eeprom/tKDX3EEPROMDeviceSpecificNode.h"
#include "source/qxkavp/tCRC.h"
#include "source/qxkavr/kdx3/cal/tAutoEEPROMCloser.h"

#include "qxadub/protons/containers/tVector.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

#include <new>

namespace nQXVEXOP100::nCustomUserInformation {

using nQXHLOG100::tStatus2;

namespace {
constexpr nQXQuarl000::tReportSource kSource("source/qxkavr/kdx3/cal/nCustomUserInformation");
// Allocation failures carry the code only.
constexpr std::uint32_t kNoLine = 0;

constexpr std::uint16_t kCopyAKey = 82;
constexpr std::uint16_t kCopyBKey = 83;
constexpr std::uint32_t kDefaultCopyA = 0xE000;
constexpr std::uint32_t kDefaultCopyB = 0xF000;

// Length word 14, the two entries, counter 1; the CRC over data and counter follows.
constexpr std::uint8_t kDefaultRecord[kDefaultRecordSize - 2] = {0x0E, 0x00, 0x41, 0x55, 0x02, 0x00, 0x01,
                                                                 0x00, 0x56, 0x53, 0x04, 0x00, 0x00, 0xC0,
                                                                 0x00, 0x01, 0x01, 0x00, 0x00, 0x00};

std::uint32_t copyAddress(tKDX3EEPROMDeviceSpecificNode& node, std::uint16_t key, std::uint32_t fallback,
                          tStatus2& status) {
    // A missing key is a normal case and selects the fallback, so a device without keys 82 and 83
    // uses 0xE000 and 0xF000.
    const std::uint32_t value = node.getValue(key, status);
    return value == tKDX3EEPROMDeviceSpecificNode::kMissingKey ? fallback : value;
}

// Reads the copy addresses from the device-specific node; true when neither copy holds a valid
// record. The nodes are gone when it returns.
bool neitherCopyValid(tBaseKDX3FlashEEPROM& memory, const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                      std::uint32_t& copyA, std::uint32_t& copyB, tStatus2& status) {
    std::uint32_t nodeAddress = 0;
    {
        // The root is needed only to find the node's address; the block destroys it before the
        // next node is built on the same memory.
        tDrevokRootNode root(&memory, catalogRecord, status, false);
        nodeAddress = root.findNode(1, status);
    }
    if (status.isFatal()) return false;
    // The node is built in raw memory, so its destructor and _memDelete are called by hand below;
    // no return may come between construction and those two calls.
    void* place = _memNewUsingCRT(sizeof(tKDX3EEPROMDeviceSpecificNode), 4, nullptr);
    if (place == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, kNoLine);
        return false;
    }
    auto* node = new (place) tKDX3EEPROMDeviceSpecificNode(nodeAddress, &memory, catalogRecord, status, false);
    copyA = copyAddress(*node, kCopyAKey, kDefaultCopyA, status);
    copyB = copyAddress(*node, kCopyBKey, kDefaultCopyB, status);
    node->~tKDX3EEPROMDeviceSpecificNode();
    _memDelete(place);
    // Checked after the node is freed, so an error in the lookups leaks nothing.
    if (status.isFatal()) return false;
    std::uint32_t length = 0;
    std::uint32_t counter = 0;
    // One valid copy is enough to leave the flash alone; the second is read only when the first is
    // not valid. Length and counter are not used here.
    if (memory.readRecordHeader(copyA, length, counter, status)) return false;
    if (memory.readRecordHeader(copyB, length, counter, status)) return false;
    return status.isNotFatal();
}
}  // namespace

void writeDefaults(tBaseKDX3FlashEEPROM& memory, const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                   std::uint32_t simulated, tStatus2& status) {
    if (status.isFatal() || simulated != 0) return;
    std::uint32_t copyA = 0;
    std::uint32_t copyB = 0;
    bool write = false;
    {
        tAutoEEPROMCloser closer(&memory, &status);
        memory.open(status);
        write = neitherCopyValid(memory, catalogRecord, copyA, copyB, status);
    }
    // The closer has already merged its result, so a failed close also stops the write.
    if (!write || status.isFatal()) return;

    tAutoEEPROMCloser closer(&memory, &status);
    memory.enableWrites(status);
    if (status.isFatal()) return;
    nQXVEXOR100::nQXADUB000::tVector<std::uint8_t> record;
    record._insert(0, kDefaultRecordSize);
    if (record.allocationFailed()) {
        kSource.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, kNoLine);
        return;
    }
    std::uint8_t* bytes = record.data();
    for (std::uint32_t i = 0; i < kDefaultRecordSize - 2; ++i) bytes[i] = kDefaultRecord[i];
    // The CRC skips the length word and itself: 22 - 4 = 18 bytes, which are 14 of data and 4 of
    // counter. It is stored low byte first, so 0x34D4 becomes D4 34.
    const std::uint16_t crc = crc16(bytes + 2, kDefaultRecordSize - 4);
    bytes[kDefaultRecordSize - 2] = static_cast<std::uint8_t>(crc);
    bytes[kDefaultRecordSize - 1] = static_cast<std::uint8_t>(crc >> 8);
    memory.writeDirect(copyA, kDefaultRecordSize, bytes, status, iBaseEEPROM::kHostByteOrder);
    memory.writeDirect(copyB, kDefaultRecordSize, bytes, status, iBaseEEPROM::kHostByteOrder);
}

}  // namespace nQXVEXOP100::nCustomUserInformation
