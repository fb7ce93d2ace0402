/*
 * Keeps the tree's nodes in the order they were added and finds them by kind or device number.
 * Each use of the node list takes deviceLock(), which is recursive, so a thread that already holds
 * it can call in. The list holds plain pointers, and taking a node out does not delete it.
 */
#include "tDeviceTree.h"

#include "statusCode.h"
#include "tDeviceNode.h"

#include <algorithm>

iDeviceTree* iDeviceTree::getDeviceTree() {
    auto& tree = qxdub::tDeviceTree::instance();
    return tree.present() ? &tree : nullptr;
}

namespace qxdub {

tDeviceTree& tDeviceTree::instance() {
    static tDeviceTree tree;
    return tree;
}

// Returns the full number of matches, even beyond capacity: with three matches and room for two,
// two pointers are stored and 3 comes back. A null array with capacity 0 just counts.
std::uint32_t tDeviceTree::listNodes(std::uint32_t kind, iDeviceNode** nodes, std::uint32_t capacity,
                                     std::int32_t* status) {
    if (holdsError(status)) return 0;
    if (nodes == nullptr && capacity != 0) {
        report(status, kNullArgument);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> guard(deviceLock());
    std::uint32_t count = 0;
    for (tDeviceNode* node : nodes_) {
        if (node->kind() != kind) continue;
        if (count < capacity) nodes[count] = node;
        ++count;
    }
    return count;
}

iDeviceNode* tDeviceTree::getDeviceNode(std::uint32_t deviceNumber, std::int32_t* status) {
    if (holdsError(status)) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(deviceLock());
    for (tDeviceNode* node : nodes_)
        if (node->kind() == kDeviceNodeKind && node->deviceNumber() == deviceNumber) return node;
    // An unknown number gives null with the status unchanged.
    return nullptr;
}

void tDeviceTree::add(tDeviceNode* node) {
    std::lock_guard<std::recursive_mutex> guard(deviceLock());
    nodes_.push_back(node);
}

bool tDeviceTree::take(tDeviceNode* node) {
    std::lock_guard<std::recursive_mutex> guard(deviceLock());
    const auto it = std::find(nodes_.begin(), nodes_.end(), node);
    if (it == nodes_.end()) return false;
    nodes_.erase(it);
    return true;
}

}  // namespace qxdub
