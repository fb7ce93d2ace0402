// Internal to the platform layer: a handle on one device, in memory of the platform allocator. It
// keeps its BAR mappings (each a record of the platform allocator) and its interrupt registration.
#pragma once

#include <qx/dub/deviceHandle.h>

namespace qxdub {

class tDeviceNode;

class tDeviceHandle final : public iDeviceHandle {
public:
    explicit tDeviceHandle(tDeviceNode* node) : node_(node) {}
    ~tDeviceHandle() override;

    const tBARResource* queryBAR(std::uint32_t index, std::uint32_t type, std::uint32_t flags,
                                 std::int32_t* status) override;
    tBARMapping* mapBAR(std::uint32_t attributes, std::uint32_t barMask, std::uint64_t offset, std::uint64_t size,
                        std::int32_t* status) override;
    void unmapBAR(tBARMapping* mapping, std::int32_t* status) override;
    std::uint64_t registerInterrupt(std::uint32_t affinity, std::uint32_t interruptId, iBusInterruptResolver* primary,
                                    iBusInterruptResolver* secondary, std::int32_t* status) override;
    void unregisterInterrupt(std::uint64_t* registration, std::int32_t* status) override;

    // Called by the node when the handle is released: undoes what is left and returns how many
    // mappings and registrations that were.
    unsigned undoLeftovers();

private:
    struct tMapping {
        tBARMapping record;  // first, so a record's address is its mapping's
        tMapping* next;
    };

    tDeviceNode* const node_;
    tMapping* mappings_ = nullptr;
    std::uint64_t registration_ = 0;
};

}  // namespace qxdub
