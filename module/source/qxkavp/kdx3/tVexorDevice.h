// The board device: the object a family driver creates for one bound device. It finds the device's
// catalog row and device-tree node, and its family class builds and owns the whole object graph of
// the board (bus, interrupt wiring, calibration, PLL, the analog and digital subsystems, the general
// PWMs and the analog trigger). Pools and supervisors hold plain pointers into it; the driver reads
// the members below and deletes the device at unload, through its deleting destructor.
//
// Build, attach, detach, self test and teardown run on the driver's load thread; the device takes no
// lock of its own.
#pragma once

#include "source/qxkavp/kdx3/tDeviceInfoBlock.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <qx/dub/deviceTree.h>
#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/tPLLPrimitive.h>
#include <qx/vux/tGUID.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class iKDX3AOSubsystem;
class iReferenceVoltagePrimitive;
class tBaseAnalogTriggerPrimitive;
class tKDX3CDIOSubsystem;
class tKDX3ChangeDetectionPrimitive;
class tVexorDIOSubsystem;

class tVexorDevice {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // Copies the identity and keeps the device-info block; then, on a clean status, opens the device's
    // node in the platform's device tree (-50352 when the platform has no tree) and looks up its
    // catalog row (no row: the catalog's code, the member stays null).
    tVexorDevice(std::uint32_t deviceNumber, const nQXVUX100::tGUID& identity,
                 nQXVEXOR100::tDeviceInfoBlock* deviceInfo, tStatus2& status);
    // The family destructors release what the build made; the base keeps nothing else.
    virtual ~tVexorDevice();
    tVexorDevice(const tVexorDevice&) = delete;
    tVexorDevice& operator=(const tVexorDevice&) = delete;

    // Slot 2: whether the family builds on a bus of this kind (7 plug-in, 8 PXI Express).
    virtual bool isSupported(std::uint32_t busKind) const = 0;
    // Slot 3: the family's build sequence; returns at once on an error status.
    virtual void build(tStatus2& status) = 0;

    // Without a catalog row -50004 and nothing is built; a bus kind the family does not support
    // -50150 (build then returns at once); else the family's build.
    void initialize(tStatus2& status);

    // From the platform allocator (flags 0): null at once on an error status, -50352 when memory is
    // short.
    static void* operator new(std::size_t size, tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // The device-info block's simulated flag (0 without a block).
    std::uint32_t simulated() const { return deviceInfo != nullptr ? deviceInfo->simulated : 0; }

    const nQXVEXORLP100::tDeviceCaps* catalog;  // not owned; null when the catalog has no row
    iDeviceNode* node;                          // not owned
    nQXVUX100::tGUID identity;
    // Owned, null until the build creates them.
    iReferenceVoltagePrimitive* generalPWM1;
    iReferenceVoltagePrimitive* generalPWM0;
    tBaseAnalogTriggerPrimitive* analogTrigger;
    iKDX3AOSubsystem* aoSubsystem;
    tKDX3CDIOSubsystem* cdioSubsystem;
    tVexorDIOSubsystem* dioSubsystem;
    tKDX3ChangeDetectionPrimitive* changeDetection;
    nQXKDX3R100::tPLLPrimitive* pll;
    nQXVEXOR100::tDeviceInfoBlock* deviceInfo;  // the driver's; only its simulated flag is read
};

}  // namespace nQXVEXOP100
