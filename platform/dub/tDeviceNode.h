// Internal to the platform layer: a node of the device tree, with its properties, its BARs and its
// interrupt registration. Nodes are made and removed by the bench; the tree, the handles and the
// bench reach their data under deviceLock().
#pragma once

#include <qx/dub/deviceHandle.h>
#include <qx/dub/deviceTree.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

namespace qxbench {
class tRegisterFile;
}

namespace qxdub {

class tDeviceHandle;

// Guards the tree's node list and every node's properties, BARs and handles.
std::recursive_mutex& deviceLock();

class tDeviceNode final : public iDeviceNode {
public:
    tDeviceNode(std::uint32_t kind, std::uint32_t classCode, std::uint32_t deviceNumber);
    ~tDeviceNode() override;
    tDeviceNode(const tDeviceNode&) = delete;
    tDeviceNode& operator=(const tDeviceNode&) = delete;

    std::uint32_t getClassCode(std::int32_t* status) override;
    std::uint32_t getU32Property(std::uint32_t id, std::int32_t* status) override;
    std::uint32_t getFourCharCodeProperty(std::uint32_t id, std::int32_t* status) override;
    tDevicePropertyRecord* readProperty(std::uint32_t id, std::int32_t* status) override;
    void writeProperty(std::uint32_t id, const tDevicePropertyRecord* record, std::int32_t* status) override;
    iDeviceHandle* openHandle(std::int32_t* status) override;
    void releaseHandle(iDeviceHandle* handle, std::int32_t* status) override;

    std::uint32_t kind() const { return kind_; }
    std::uint32_t deviceNumber() const { return deviceNumber_; }

    // Bench side.
    void setProperty(std::uint32_t id, std::int32_t type, const void* data, std::size_t size);
    void setFourCharCode(std::uint32_t id, std::uint32_t code) { fourCharCodes_[id] = code; }
    void failRead(std::uint32_t id, std::int32_t code);
    void addBAR(qxbench::tRegisterFile& file);
    void setMapStatus(std::int32_t code) { mapStatus_ = code; }
    void setUnmapStatus(std::int32_t code) { unmapStatus_ = code; }
    // Out of the tree: BARs and interrupt registration go; the node is deleted now, or when its last
    // handle is released.
    void remove();
    // An interrupt raised while nothing is registered is not lost: the next registration queues its
    // delivery with the bench, which the queue's pump then runs (the primary decides whether the
    // level still stands).
    bool raiseInterrupt();

    // Handle side (under deviceLock()).
    const tBARResource* bar(std::uint32_t index) const;
    void* barBase(std::uint32_t index) const;
    std::int32_t mapStatus() const { return mapStatus_; }
    std::int32_t unmapStatus() const { return unmapStatus_; }
    std::uint64_t registerInterrupt(tDeviceHandle* handle, std::uint32_t interruptId, iBusInterruptResolver* primary,
                                    iBusInterruptResolver* secondary, std::int32_t* status);
    // False when the handle holds no such registration.
    bool unregisterInterrupt(tDeviceHandle* handle, std::uint64_t registration);

private:
    struct tProperty {
        std::int32_t type;
        std::vector<std::uint8_t> bytes;
    };
    struct tBAR {
        qxbench::tRegisterFile* file;
        tBARResource resource;
    };

    // The code a read of the property id reports, 0 when it may proceed.
    std::int32_t readFault(std::uint32_t id) const;

    const std::uint32_t kind_;
    const std::uint32_t classCode_;
    const std::uint32_t deviceNumber_;
    std::map<std::uint32_t, tProperty> properties_;
    std::map<std::uint32_t, std::uint32_t> fourCharCodes_;
    std::map<std::uint32_t, std::int32_t> readFaults_;
    std::vector<tBAR> bars_;
    std::int32_t mapStatus_ = 0;
    std::int32_t unmapStatus_ = 0;
    std::vector<tDeviceHandle*> handles_;
    bool inTree_ = true;

    // The interrupt registration, and the dispatch of raised interrupts. Unregistering waits for a
    // dispatch in progress on another thread.
    std::recursive_mutex interruptLock_;
    std::uint64_t registration_ = 0;
    tDeviceHandle* registrant_ = nullptr;
    std::uint32_t interruptId_ = 0;
    iBusInterruptResolver* primary_ = nullptr;
    iBusInterruptResolver* secondary_ = nullptr;
    bool dispatching_ = false;
    std::uint32_t pending_ = 0;
    // An interrupt was raised while nothing was registered. The line is a level, so the next
    // registration takes it: a delivery is queued then (and cancelled when the node goes).
    bool missed_ = false;
};

}  // namespace qxdub
