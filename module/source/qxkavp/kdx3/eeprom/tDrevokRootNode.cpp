#include "source/qxkavp/kdx3/eeprom/tDrevokRootNode.h"

#include "source/qxkavp/kdx3/eeprom/nodeMemoryReads.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tDrevokRootNode");
using nQXQuarl000::nStatusCode::kHardwareTimeout;
using nQXQuarl000::nStatusCode::kMissingObject;

constexpr std::uint32_t kNullMemoryLine = 45;
constexpr std::uint32_t kHeadBeyondLine = 112;
constexpr std::uint32_t kNodeBeyondLine = 122;
constexpr std::uint32_t kInvalidLinkLine = 151;
constexpr std::uint32_t kNotFoundLine = 159;

constexpr std::uint32_t kSelectorAddressWord = 12;
constexpr std::uint32_t kListHead0 = 16;
constexpr std::uint32_t kListHead1 = 20;
constexpr std::uint32_t kNodeHeaderBytes = 4;

// True when the bytes [address, address + length) lie inside the memory, without 32-bit wrap.
bool fits(std::uint32_t address, std::uint32_t length, std::uint32_t size) {
    return std::uint64_t{address} + length <= size;
}

}  // namespace

tDrevokRootNode::tDrevokRootNode(iBaseEEPROM* memory, const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                 nQXHLOG100::tStatus2& status, bool cached)
    : memory_(memory), catalogRecord_(catalogRecord), cached_(cached) {
    if (status.isFatal()) return;
    if (memory_ == nullptr) kSource.report(status, kMissingObject, kNullMemoryLine);
}

tDrevokRootNode::~tDrevokRootNode() = default;

// Without an EEPROM record the memory has no size, and every walk stops at its start.
std::uint32_t tDrevokRootNode::memorySize() const {
    if (catalogRecord_ == nullptr || catalogRecord_->eeprom == nullptr) return 0;
    return catalogRecord_->eeprom->storageSize;
}

void tDrevokRootNode::read(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer,
                           nQXHLOG100::tStatus2& status, std::uint32_t byteOrder) {
    nNodeMemoryReads::read(memory_, cached_, address, length, buffer, byteOrder, kSource, kNullMemoryLine, status);
}

std::uint32_t tDrevokRootNode::readU32(std::uint32_t address, nQXHLOG100::tStatus2& status) {
    return nNodeMemoryReads::readU32(memory_, cached_, address, kSource, kNullMemoryLine, status);
}

std::uint16_t tDrevokRootNode::readU16(std::uint32_t address, nQXHLOG100::tStatus2& status) {
    return nNodeMemoryReads::readU16(memory_, cached_, address, kSource, kNullMemoryLine, status);
}

std::uint32_t tDrevokRootNode::getListHead(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return kFailure;
    const std::uint32_t size = memorySize();
    // The fixed words and the selector must lie inside the memory before they are read.
    if (!fits(kListHead1, 4, size)) {
        kSource.report(status, kHardwareTimeout, kNodeBeyondLine);
        return kFailure;
    }
    const std::uint32_t selectorAddress = readU32(kSelectorAddressWord, status);
    if (status.isNotFatal() && !fits(selectorAddress, 4, size)) {
        kSource.report(status, kHardwareTimeout, kNodeBeyondLine);
    }
    const std::uint32_t selector = readU32(selectorAddress, status);
    const std::uint32_t head = readU32((selector & 1) != 0 ? kListHead1 : kListHead0, status);
    return status.isFatal() ? kFailure : head;
}

std::uint32_t tDrevokRootNode::findNode(std::uint32_t id, nQXHLOG100::tStatus2& status) {
    const std::uint32_t size = memorySize();
    const std::uint32_t start = getListHead(status);
    if (status.isFatal()) return kFailure;
    if (start >= size) {
        kSource.report(status, kHardwareTimeout, kHeadBeyondLine);
        return kFailure;
    }
    if (start == 0) {
        if (id == 0) return 0;
        kSource.report(status, kHardwareTimeout, kNotFoundLine);
        return kFailure;
    }
    if (!fits(start, kNodeHeaderBytes, size)) {
        kSource.report(status, kHardwareTimeout, kNodeBeyondLine);
        return kFailure;
    }
    std::uint32_t node = start;
    for (std::uint32_t visited = 0; visited < kMaximumNodes; ++visited) {
        const std::uint16_t link = readU16(node, status);
        const std::uint16_t nodeId = readU16(node + 2, status);
        if (status.isFatal()) return kFailure;
        if (nodeId == id) return node;
        const std::uint32_t value = link & 0xFFFCu;
        std::uint32_t next = 0;
        switch (link & 3u) {
        case 0: next = value; break;
        case 2: next = node + value; break;  // 32-bit addition, as the format defines it
        default: kSource.report(status, kHardwareTimeout, kInvalidLinkLine); return kFailure;
        }
        if (next == 0) {
            kSource.report(status, kHardwareTimeout, kNotFoundLine);
            return kFailure;
        }
        if (!fits(next, kNodeHeaderBytes, size)) {
            kSource.report(status, kHardwareTimeout, kNodeBeyondLine);
            return kFailure;
        }
        node = next;
    }
    // A list this long holds a cycle without the wanted id: it ends like a missing node.
    kSource.report(status, kHardwareTimeout, kNotFoundLine);
    return kFailure;
}

}  // namespace nQXVEXOP100
