/*
 * Adds a device node carrying the given identity to the bench and gives it one register file per
 * requested BAR. The destructor's body removes the node while the register files still exist.
 */
#include <qx/bench/dubBench.h>
#include <qx/dub/deviceTree.h>
#include <qx/hw/tVirtualDevice.h>

#include <cstdio>

namespace qxhw {

tVirtualDevice::tVirtualDevice(const tVirtualDeviceIdentity& identity, std::initializer_list<std::size_t> barSizes)
    : node_(qxbench::addNode(iDeviceTree::kDeviceNodeKind, identity.classCode, identity.deviceNumber)) {
    qxbench::setU32Property(node_, kPropertyProductId, identity.pciDeviceId);
    qxbench::setFourCharCodeProperty(node_, kPropertyProductId, kOnTheBus);
    qxbench::setU32Property(node_, kPropertySubsystemId, identity.subsystemId);
    qxbench::setU32Property(node_, kPropertyThree, identity.propertyThree);
    qxbench::setProperty(node_, kPropertyGUID, 0, identity.guid.data(), identity.guid.size());
    qxbench::setU32Property(node_, kPropertyInterruptOptions, identity.interruptOptions);
    for (std::size_t size : barSizes) {
        char name[48];
        // The size before the insertion is the new BAR's index, so the first one is named BAR 0.
        std::snprintf(name, sizeof name, "device %u BAR %zu", identity.deviceNumber, bars_.size());
        // Each register file is allocated on its own, so references to it stay valid when bars_
        // grows.
        bars_.push_back(std::make_unique<qxbench::tRegisterFile>(size, name));
        qxbench::addBAR(node_, *bars_.back());
    }
}

tVirtualDevice::~tVirtualDevice() { qxbench::removeNode(node_); }

}  // namespace qxhw
