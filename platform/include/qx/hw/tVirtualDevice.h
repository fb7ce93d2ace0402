// A virtual board: a PCI device node in the device tree whose memory BARs are register files. The
// module binds it as real hardware, mapping its BARs through a device handle; the board's reactions
// to register accesses are hooks on the register files.
#pragma once

#include <qx/bench/testbench.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class iDeviceNode;

namespace qxhw {

// Node properties a board carries. Id 2 holds the PCI device id as a 32-bit value and kOnTheBus as
// a four-character code (a simulated device has " sim" there instead).
inline constexpr std::uint32_t kPropertyProductId = 2;
inline constexpr std::uint32_t kPropertySubsystemId = 19;
inline constexpr std::uint32_t kPropertyThree = 3;                   // a 32-bit word the driver hands on as it is
inline constexpr std::uint32_t kPropertyGUID = 0x4944;               // "ID": the device's 16-byte identity
inline constexpr std::uint32_t kPropertyInterruptOptions = 0x10000;  // bit 25: claim every interrupt
inline constexpr std::uint32_t kClassDaq = 0x20646171;               // " daq"
inline constexpr std::uint32_t kOnTheBus = 0x20706369;               // " pci"

struct tVirtualDeviceIdentity {
    std::uint32_t deviceNumber = 0;
    std::uint32_t pciDeviceId = 0;
    std::uint32_t subsystemId = 0;
    std::array<std::uint8_t, 16> guid{};
    std::uint32_t classCode = kClassDaq;
    std::uint32_t interruptOptions = 0;
    std::uint32_t propertyThree = 0;
};

class tVirtualDevice {
public:
    // Adds the device's node (kind 4) with its properties, and one BAR per size, in order.
    tVirtualDevice(const tVirtualDeviceIdentity& identity, std::initializer_list<std::size_t> barSizes);
    // Takes the node out of the tree.
    ~tVirtualDevice();
    tVirtualDevice(const tVirtualDevice&) = delete;
    tVirtualDevice& operator=(const tVirtualDevice&) = delete;

    iDeviceNode* node() const { return node_; }
    qxbench::tRegisterFile& bar(std::size_t index) { return *bars_.at(index); }
    std::size_t barCount() const { return bars_.size(); }

private:
    std::vector<std::unique_ptr<qxbench::tRegisterFile>> bars_;
    iDeviceNode* node_;
};

}  // namespace qxhw
