// What a Tarvel output primitive follows in status-push memory: one pushed word under a mask with the
// masked value the next performed update leaves there, and the header and trailer words of the group,
// whose low bytes every push of the group rewrites. The fields are public: the users set them.
//
// The device rewrites the words at any time; every comparison reads them afresh (acquire loads).
#pragma once

#include "qxdub/timer/tTimerTimeout.h"
#include "qxkavrlp/vexory/tTarvel.gen.h"

#include <qx/hlog/tStatus2.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tTarvelStatusPushHelper {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tSpinTimer = tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient>;

    // Through the platform allocator: null at once on an error status, -50352 when short.
    static void* operator new(std::size_t size, tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // Stores both; every other field starts 0 or null. The status is not read.
    tTarvelStatusPushHelper(nQXVEXORLP100::tTarvel* map, const std::int32_t* pushed, tStatus2& status);
    // Forgets the word, the mask and the expected value; owns nothing.
    virtual ~tTarvelStatusPushHelper();
    tTarvelStatusPushHelper(const tTarvelStatusPushHelper&) = delete;
    tTarvelStatusPushHelper& operator=(const tTarvelStatusPushHelper&) = delete;

    // Spins while the status is clean, the started timer has not timed out and the masked low 16 bits
    // of the pushed word differ from expected. Reports nothing: the caller judges the time-out.
    void waitForMask(const tSpinTimer& timer, tStatus2& status) const;
    // Waits up to 100 ms for a push that rewrote both the header's and the trailer's low byte against
    // their snapshots; -200474 when none came. The snapshots are not renewed.
    void waitForUpdate(tStatus2& status) const;

    // The masked low 16 bits of the pushed word equal expected (false without a word).
    bool isExpected() const;
    // Both snapshots from the words now (nothing without them).
    void takeSnapshots();

    nQXVEXORLP100::tTarvel* registerMap;
    const std::int32_t* pushedWord;
    std::uint16_t mask;
    std::uint16_t expected;
    const std::int32_t* trailer;
    const std::int32_t* header;
    std::uint8_t trailerSnapshot;
    std::uint8_t headerSnapshot;
};

// An acquire load of a word the device pushes.
inline std::int32_t loadPushed(const std::int32_t* word) { return __atomic_load_n(word, __ATOMIC_ACQUIRE); }

}  // namespace nQXVEXOP100
