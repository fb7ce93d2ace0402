// How the KDX3 watchdog's operations reach the chip: the board-services watchdog registers (timer
// enable and selector bits, timeout, kick state, the control register's command words), the DO
// block's per-line mode fields and safe states for the port, the trigger block's for the PFI lines;
// and the line masks the port and PFI primitives learn from the expiration states.
//
// Entry arrays come from the user through the watchdog supervisor: no operation reads an entry
// beyond the count it is given, and a count that does not cover what the operation needs is refused
// (-50150) before anything is written or told.
#pragma once

#include "qxkdx3/tBrdServices.gen.h"
#include "qxkdx3/tDO.gen.h"
#include "qxkdx3/tTriggers.gen.h"
#include "source/qxkavp/kdx3/cdio/iWatchdogProgrammingStrategy.h"

#include <qx/dub/memory.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tVexorWatchdogProgrammingStrategy : public iWatchdogProgrammingStrategy {
public:
    // The entries before the PFI lines' two: one per 8 port lines.
    static constexpr std::uint32_t kPFIEntries = 2;

    // Construction cannot fail; the status is the subsystem's form of the call.
    tVexorWatchdogProgrammingStrategy(nQXKDX3100::tBrdServices* brdServices, nQXKDX3100::tDO* doMap,
                                      nQXKDX3100::tTriggers* triggers, std::uint32_t portEntryCount,
                                      tStatus2& status);
    ~tVexorWatchdogProgrammingStrategy() override = default;
    tVexorWatchdogProgrammingStrategy(const tVexorWatchdogProgrammingStrategy&) = delete;
    tVexorWatchdogProgrammingStrategy& operator=(const tVexorWatchdogProgrammingStrategy&) = delete;
    static void operator delete(void* memory) noexcept { _memDelete(memory); }

    // 2: the port's masks from (line counts[0] + 7) / 8 entries, the PFI masks from the
    // (line counts[1] + 7) / 8 that follow; observers[0] and the first extra port observer get the
    // port's, observers[1] and the first extra PFI observer the PFI lines'. -50150, telling nobody,
    // for fewer than two observers or line counts, a line count above 32, or a count below the
    // entries needed or below getEntryCount.
    void notifyObservers(const tWatchdogExpirationEntry* entries, std::uint32_t count, const tObservers& observers,
                         const tLineCounts& lineCounts, const tObservers& extraPortObservers,
                         const tObservers& extraPFIObservers, tStatus2& status) override;
    // 3: configuration bit 9, then the enable (run) or disable word.
    void setTimerRunning(bool run, tStatus2& status) override;
    // 4
    void setTimeout(std::uint32_t count, tStatus2& status) override;
    // 5: mode fields and safe states of the port's entries (DO block) and the two PFI entries
    // (trigger block). A null array or a count below getEntryCount: -50150, nothing written.
    void programExpirationStates(const tWatchdogExpirationEntry* entries, std::uint32_t count,
                                 tStatus2& status) override;
    // 6: the kick word the kick state asks for; no word for another state.
    void kick(tStatus2& status) override;
    // 7: the disable word, then the clear word.
    void clear(tStatus2& status) override;
    // 8: a selector 0 to 7 goes into configuration bits 0-2 with bit 8 (selector active); above 7
    // nothing is written.
    void applySelector(std::uint32_t selector, tStatus2& status) override;
    // 9: configuration bit 8 cleared, then bit 9.
    void disable(tStatus2& status) override;
    // 10: port entries + 2.
    std::uint32_t getEntryCount(tStatus2& status) override;

    std::uint32_t getPortEntryCount() const { return portEntries_; }

private:
    void writeControl(std::uint16_t word, tStatus2& status);
    void flushConfiguration(tStatus2& status);

    nQXKDX3100::tBrdServices* brdServices_;
    nQXKDX3100::tDO* do_;
    nQXKDX3100::tTriggers* triggers_;
    std::uint32_t portEntries_;
    std::uint32_t totalEntries_;
};

}  // namespace nQXVEXOP100
