// Platform layer: a handle on one device, opened from its device-tree node: its memory BARs, mapped
// into the kernel, and the registration of its interrupt callbacks.
//
// Every operation takes the caller's int32 status code last (null allowed). Queries, mapping and
// registration do nothing, answering null or 0, when that code already holds an error; unmapping and
// unregistering always act.
#pragma once

#include <cstdint>

// An interrupt callback. The platform calls a registration's primary resolver at interrupt level and,
// when it claims the interrupt (a non-zero result), the secondary resolver at deferred level. The
// destructor is inline so that code built with type information may derive from it too.
class iBusInterruptResolver {
public:
    virtual ~iBusInterruptResolver() = default;
    virtual std::int32_t resolve(std::uint32_t interruptId) = 0;
};

struct tBARResource {
    std::uint32_t index;
    std::uint32_t type;  // iDeviceHandle::kMemoryBAR
    std::uint64_t size;
};

// What mapping a BAR gives back; the first word is the kernel address of the mapped range.
struct tBARMapping {
    void* kernelAddress;
    std::uint64_t size;
};

class iDeviceHandle {
public:
    static constexpr std::uint32_t kMemoryBAR = 1;

    // The BAR of an index: null with -50150 when the device has no memory BAR there. flags select
    // nothing on this platform.
    virtual const tBARResource* queryBAR(std::uint32_t index, std::uint32_t type, std::uint32_t flags,
                                         std::int32_t* status) = 0;
    // Maps size bytes from offset of the BAR named by barMask (bit n = BAR n, exactly one bit set).
    // Null with -50150 when the range lies outside the BAR, with -50352 when memory is short, or with
    // the platform's code when it refuses. attributes (caching and access) change nothing here.
    virtual tBARMapping* mapBAR(std::uint32_t attributes, std::uint32_t barMask, std::uint64_t offset,
                                std::uint64_t size, std::int32_t* status) = 0;
    // Undoes a mapping of this handle and frees the record; null is ignored.
    virtual void unmapBAR(tBARMapping* mapping, std::int32_t* status) = 0;

    // Registers the device's interrupt callbacks; returns the registration (0 on failure). Null
    // resolvers report -50004, a device that already has a registration -50150. affinity names the
    // processors that may run the callbacks; the platform runs them on the thread that raises the
    // interrupt.
    virtual std::uint64_t registerInterrupt(std::uint32_t affinity, std::uint32_t interruptId,
                                            iBusInterruptResolver* primary, iBusInterruptResolver* secondary,
                                            std::int32_t* status) = 0;
    // Ends a registration of this handle and sets it to 0; once it returns, no callback of it runs.
    // A registration of 0 is ignored; one the handle does not hold reports -50150.
    virtual void unregisterInterrupt(std::uint64_t* registration, std::int32_t* status) = 0;

protected:
    virtual ~iDeviceHandle() = default;
};
