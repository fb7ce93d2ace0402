// Reader of the node tree at the start of a calibration memory: the word at 12 names a selector
// word whose bit 0 picks list head 0 (at 16) or list head 1 (at 20); each list head leads to a
// linked list of nodes {u16 link word, u16 id}. Short-lived, built on its user's stack.
#pragma once

#include "source/qxkavp/kdx3/eeprom/tEEPROMNodeReader.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tDrevokRootNode final : public tEEPROMNodeReader {
public:
    // What the address-returning operations give on failure.
    static constexpr std::uint32_t kFailure = 0xFFFFFFFF;
    // The walk ends with -50152 after this many nodes: a 2048-byte memory holds at most 512 node
    // headers, and a longer list is taken for a cycle.
    static constexpr std::uint32_t kMaximumNodes = 512;

    // A null memory reports -50004. Cached: reads use the memory's RAM image, else the device.
    tDrevokRootNode(iBaseEEPROM* memory, const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                    nQXHLOG100::tStatus2& status, bool cached);
    tDrevokRootNode(const tDrevokRootNode&) = delete;
    tDrevokRootNode& operator=(const tDrevokRootNode&) = delete;
    virtual ~tDrevokRootNode();

    // The list head the selector picks; kFailure on failure.
    std::uint32_t getListHead(nQXHLOG100::tStatus2& status);
    // The address of the first node with that id: 0 for id 0 on an empty list; kFailure and -50152
    // when the list ends, leaves the memory, has an invalid link or exceeds kMaximumNodes.
    std::uint32_t findNode(std::uint32_t id, nQXHLOG100::tStatus2& status);

private:
    std::uint32_t memorySize() const;

    const nQXVEXORLP100::tDeviceCaps* catalogRecord_;
};

}  // namespace nQXVEXOP100
