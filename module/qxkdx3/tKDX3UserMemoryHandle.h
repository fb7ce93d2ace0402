// Maps the memory of one DMA page list (usually a status-push table) into one user process at a
// time, so the process reads what the chip writes there. The owner process gets the same address on
// every call; any other process is refused until the owner unmaps. The handle's own mutex keeps a
// mapping and an unmapping from two control commands apart.
#pragma once

#include "qxkdx3/tKDX3PageList.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/dub/memBlock.h>
#include <qx/wep/wepSync.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3UserMemoryHandle {
public:
    tKDX3UserMemoryHandle();
    // Removes a user mapping still in place, whichever process holds it: it must not outlive the
    // pages behind it. A kernel mapping of the page list stays.
    ~tKDX3UserMemoryHandle();
    tKDX3UserMemoryHandle(const tKDX3UserMemoryHandle&) = delete;
    tKDX3UserMemoryHandle& operator=(const tKDX3UserMemoryHandle&) = delete;

    // The memory to map next, with its size; refused with -50150 while a mapping is in place.
    void setPageList(tKDX3PageList* pageList, nQXHLOG100::tStatus2& status);
    std::uint64_t getSize() const;
    // The address of the memory in the calling process, or null: -223791 without a page list,
    // -223787 while another process holds the mapping (which stays). A failure undoes every step
    // taken; a kernel mapping is removed only when this call made it.
    void* mapToUser(nQXHLOG100::tStatus2& status);
    // True when no mapping is left; false, with nothing reported, for a process that does not hold
    // the mapping. The page list's kernel mapping stays.
    bool unmapFromUser(nQXHLOG100::tStatus2& status);
    // Whether the constructor made the handle's mutex; -52000 when it could not (every other call then
    // refuses with that code). The owner asks at its first operation with a status, so that the
    // failure reaches its caller there.
    bool checkConstructed(nQXHLOG100::tStatus2& status) const;

private:
    // -52000 when the handle's mutex could not be made; otherwise takes it.
    bool lock(nQXHLOG100::tStatus2& status);
    void unlock();
    // Steps of mapToUser once the calling process is recorded.
    void* mapPageList(nQXHLOG100::tStatus2& status);
    void removeUserMapping(nQXHLOG100::tStatus2& status);

    tKDX3PageList* pageList_;
    tMemBlockReferenceBase blockReference_;
    void* userAddress_;
    std::uint64_t ownerProcess_;
    std::uint64_t size_;
    nQXWEP_tMutex* mutex_;
};

}  // namespace nQXKDX3100
