// The bench's hold on the device tree: it makes and removes nodes, gives them properties and BARs,
// steers their mapping outcomes and raises their interrupts.
#include "tDeviceNode.h"
#include "tDeviceTree.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/executionLevel.h>
#include <qx/bench/kernelLayer.h>
#include <qx/bench/testbench.h>

#include <mutex>

namespace qxbench {
namespace {


// Every node the bench hands out is one of the tree's; a pointer that is not is a test's mistake.
qxdub::tDeviceNode* benchNode(iDeviceNode* node, const char* operation) {
    // Null is reported here and then returned, so callers test the result before using it.
    if (node == nullptr) reportFailure("%s on a null device node", operation);
    return static_cast<qxdub::tDeviceNode*>(node);
}

}  // namespace

void setDeviceTreePresent(bool present) { qxdub::tDeviceTree::instance().setPresent(present); }

// The node is heap-allocated and freed by itself: in remove() when no handle is open, otherwise
// when its last handle is released.
iDeviceNode* addNode(std::uint32_t kind, std::uint32_t classCode, std::uint32_t deviceNumber) {
    auto* node = new qxdub::tDeviceNode(kind, classCode, deviceNumber);
    qxdub::tDeviceTree::instance().add(node);
    return node;
}

void removeNode(iDeviceNode* node) {
    auto* own = benchNode(node, "removeNode");
    if (own == nullptr) return;
    // The tree must let go of the node first, because remove() may delete it.
    if (!qxdub::tDeviceTree::instance().take(own)) {
        reportFailure("removeNode of a node that is not in the device tree");
        return;
    }
    own->remove();
}

void setProperty(iDeviceNode* node, std::uint32_t id, std::int32_t type, const void* data, std::size_t size) {
    auto* own = benchNode(node, "setProperty");
    if (own == nullptr) return;
    // The node's setter takes no lock itself, and its property readers run under this same one.
    std::lock_guard<std::recursive_mutex> guard(qxdub::deviceLock());
    own->setProperty(id, type, data, size);
}

void setU32Property(iDeviceNode* node, std::uint32_t id, std::uint32_t value) {
    // Low byte first, whatever the host's byte order, as getU32Property puts them together:
    // 0x12345678 is stored as 78 56 34 12.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    setProperty(node, id, 0, bytes, sizeof bytes);
}

// These codes are looked up in a map of their own, so a value set with setU32Property is not found
// by getFourCharCodeProperty.
void setFourCharCodeProperty(iDeviceNode* node, std::uint32_t id, std::uint32_t code) {
    auto* own = benchNode(node, "setFourCharCodeProperty");
    if (own == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(qxdub::deviceLock());
    own->setFourCharCode(id, code);
}

// The code answers reads of this id, even if the property exists, until a call with code 0 removes
// it. A positive code also leaves the reader without a value.
void failPropertyRead(iDeviceNode* node, std::uint32_t id, std::int32_t code) {
    auto* own = benchNode(node, "failPropertyRead");
    if (own == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(qxdub::deviceLock());
    own->failRead(id, code);
}

// BARs are numbered from 0 in the order they are added. The node keeps a pointer to the register
// file, which must therefore stay alive until the node is removed.
void addBAR(iDeviceNode* node, tRegisterFile& bar) {
    auto* own = benchNode(node, "addBAR");
    if (own == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(qxdub::deviceLock());
    own->addBAR(bar);
}

// A negative code makes mapBAR fail before it looks at its arguments; a positive one is reported
// along with a valid mapping.
void setMapStatus(iDeviceNode* node, std::int32_t code) {
    auto* own = benchNode(node, "setMapStatus");
    if (own == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(qxdub::deviceLock());
    own->setMapStatus(code);
}

// The code is reported after the mapping is already gone, so even an error does not keep it.
void setUnmapStatus(iDeviceNode* node, std::int32_t code) {
    auto* own = benchNode(node, "setUnmapStatus");
    if (own == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(qxdub::deviceLock());
    own->setUnmapStatus(code);
}

// No device lock is taken, since this runs the driver's callbacks. False also covers a null node,
// no registered resolver, and a raise from inside a callback.
bool raiseInterrupt(iDeviceNode* node) {
    auto* own = benchNode(node, "raiseInterrupt");
    return own != nullptr && own->raiseInterrupt();
}

}  // namespace qxbench
