#include "source/qxkavp/kdx3/eeprom/tDrevokRootNode.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tDrevokRootNode");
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

// Every way a walk fails: -50152 at the line, and the failure value for the caller to return.
std::uint32_t refuse(std::uint32_t line, nQXHLOG100::tStatus2& status) {
    kSource.report(status, nQXQuarl000::nStatusCode::kHardwareTimeout, line);
    return tDrevokRootNode::kFailure;
}

}  // namespace

tDrevokRootNode::tDrevokRootNode(iBaseEEPROM* memory, const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                 nQXHLOG100::tStatus2& status, bool cached)
    : tEEPROMNodeReader(memory, cached, kSource, kNullMemoryLine), catalogRecord_(catalogRecord) {
    if (status.isFatal()) return;
    if (memory == nullptr) kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNullMemoryLine);
}

tDrevokRootNode::~tDrevokRootNode() = default;

// Without an EEPROM record the memory has no size, and every walk stops at its start.
std::uint32_t tDrevokRootNode::memorySize() const {
    if (catalogRecord_ == nullptr || catalogRecord_->eeprom == nullptr) return 0;
    return catalogRecord_->eeprom->storageSize;
}

std::uint32_t tDrevokRootNode::getListHead(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return kFailure;
    const std::uint32_t size = memorySize();
    // The fixed words and the selector must lie inside the memory before they are read.
    if (!fits(kListHead1, 4, size)) return refuse(kNodeBeyondLine, status);
    const std::uint32_t selectorAddress = readU32(kSelectorAddressWord, status);
    if (status.isNotFatal() && !fits(selectorAddress, 4, size)) refuse(kNodeBeyondLine, status);
    const std::uint32_t selector = readU32(selectorAddress, status);
    const std::uint32_t head = readU32((selector & 1) != 0 ? kListHead1 : kListHead0, status);
    return status.isFatal() ? kFailure : head;
}

std::uint32_t tDrevokRootNode::findNode(std::uint32_t id, nQXHLOG100::tStatus2& status) {
    const std::uint32_t size = memorySize();
    const std::uint32_t start = getListHead(status);
    if (status.isFatal()) return kFailure;
    if (start >= size) return refuse(kHeadBeyondLine, status);
    if (start == 0) return id == 0 ? 0 : refuse(kNotFoundLine, status);
    if (!fits(start, kNodeHeaderBytes, size)) return refuse(kNodeBeyondLine, status);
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
        default: return refuse(kInvalidLinkLine, status);
        }
        if (next == 0) return refuse(kNotFoundLine, status);
        if (!fits(next, kNodeHeaderBytes, size)) return refuse(kNodeBeyondLine, status);
        node = next;
    }
    // A list this long holds a cycle without the wanted id: it ends like a missing node.
    return refuse(kNotFoundLine, status);
}

}  // namespace nQXVEXOP100
