// Internal to the platform layer: the one device tree, filled by the bench.
#pragma once

#include <qx/dub/deviceTree.h>

#include <atomic>
#include <vector>

namespace qxdub {

class tDeviceNode;

class tDeviceTree final : public iDeviceTree {
public:
    static tDeviceTree& instance();

    std::uint32_t listNodes(std::uint32_t kind, iDeviceNode** nodes, std::uint32_t capacity,
                            std::int32_t* status) override;
    iDeviceNode* getDeviceNode(std::uint32_t deviceNumber, std::int32_t* status) override;

    void setPresent(bool present) { present_ = present; }
    bool present() const { return present_; }
    // Bench side: appends, or takes out (false when the node is not in the tree).
    void add(tDeviceNode* node);
    bool take(tDeviceNode* node);

private:
    tDeviceTree() = default;
    ~tDeviceTree() override = default;

    std::atomic<bool> present_{true};
    std::vector<tDeviceNode*> nodes_;
};

}  // namespace qxdub
