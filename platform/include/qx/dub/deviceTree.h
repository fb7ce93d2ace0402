// Platform layer: the device tree, its nodes and their properties.
//
// A node has a kind (4 = device node), a four-character class code and, for device nodes, a device
// number. Its properties live in two tables keyed by id: data properties {type, bytes}, read whole as
// a record or, when four bytes long, as a 32-bit value; and four-character-code properties. So id 2
// is at once the device's product id (a 32-bit value) and its kind marker (" sim" for a simulated
// device, " pci" for a board on the bus).
//
// Every operation takes the caller's int32 status code last (null allowed) and does nothing,
// answering 0 or null, when that code already holds an error; releasing a handle always acts.
#pragma once

#include <cstdint>

class iDeviceHandle;

// A property record: an 8-byte header, then size bytes of data.
struct tDevicePropertyRecord {
    std::int32_t type;
    std::int32_t size;
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(this + 1); }
    const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
};
static_assert(sizeof(tDevicePropertyRecord) == 8, "the record's data starts 8 bytes from its start");

class iDeviceNode {
public:
    // Largest data property a write may store.
    static constexpr std::int32_t kMaxPropertySize = 4096;

    virtual std::uint32_t getClassCode(std::int32_t* status) = 0;
    // A data property of four bytes, little-endian. An absent or differently sized one reports -50150.
    virtual std::uint32_t getU32Property(std::uint32_t id, std::int32_t* status) = 0;
    // An absent four-character-code property reports -50150.
    virtual std::uint32_t getFourCharCodeProperty(std::uint32_t id, std::int32_t* status) = 0;
    // A copy of a data property in memory of the platform allocator, which the caller frees with
    // _memDelete; null without a code when the node has no such property, null with -50352 when memory
    // is short.
    virtual tDevicePropertyRecord* readProperty(std::uint32_t id, std::int32_t* status) = 0;
    // Stores {type, size bytes of data} as the data property id, replacing what was there. A null
    // record reports -50004, a size outside 0 to kMaxPropertySize -50150.
    virtual void writeProperty(std::uint32_t id, const tDevicePropertyRecord* record, std::int32_t* status) = 0;

    // A handle on the device, for its BARs and its interrupt; null with -50352 when memory is short.
    virtual iDeviceHandle* openHandle(std::int32_t* status) = 0;
    // Closes a handle of this node; null is ignored. Mappings or an interrupt registration left on it
    // are undone and recorded as a platform failure.
    virtual void releaseHandle(iDeviceHandle* handle, std::int32_t* status) = 0;

protected:
    virtual ~iDeviceNode() = default;
};

class iDeviceTree {
public:
    static constexpr std::uint32_t kDeviceNodeKind = 4;

    // The platform's device tree; null when there is none.
    static iDeviceTree* getDeviceTree();

    // Counts the nodes of a kind and copies up to capacity of them, in tree order, into nodes (which
    // may be null when capacity is 0; otherwise null reports -50004). Returns the count.
    virtual std::uint32_t listNodes(std::uint32_t kind, iDeviceNode** nodes, std::uint32_t capacity,
                                    std::int32_t* status) = 0;
    // The device node of a device number; null without a code when there is none.
    virtual iDeviceNode* getDeviceNode(std::uint32_t deviceNumber, std::int32_t* status) = 0;

protected:
    virtual ~iDeviceTree() = default;
};
