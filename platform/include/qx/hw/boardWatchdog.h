// The watchdog of a virtual KDX3's board-services block, over its registers in the KDX3 window
// (offsets as the board-services, DO and trigger maps have them) and the board's digital lines.
//
// Countdown. Configuration (0x6C, 16 bits) bit 9 going to 1 starts a countdown of the timeout
// register (0x68, written) on the hand clock, one count per tick (setTickNanoseconds); the enable word
// written to the control register (0x6E, 16 bits) starts it again while bit 9 is set, and bit 9 going
// to 0 stops it. A kick word that matches the kick state (status 0x68, read: bits 0-2, 1 after power-up)
// restarts the countdown and moves the state on (kick word A at 1, then kick word B at 2, then A
// again); a kick word that does not match changes nothing. The disable word stops the countdown.
//
// Expiry. When the countdown reaches its end the watchdog expires: every port line whose mode field
// (DO 0x28 lines 0-15, DO 0x2C lines 16-31, 2 bits per line) holds 2 floats and every line whose field
// holds 3 is driven to its safe level (DO 0x24, a bit per line); the PFI lines the same from the
// trigger block's fields (0xE4) and safe levels (0xE2, 16 bits); general source 0 is raised through the
// KDX3's interrupt model. The clear word stops the countdown and ends the expiry: the lines take what
// their blocks drive again. While expired, kick and enable words change nothing; a change of the WDT
// registers acts on the held lines at once.
//
// The control words are the chip library's (qx/kdx3r/tWatchdogControlWords.h); any other word changes
// nothing. The source is raised after the watchdog's lock is released.
#pragma once

#include <qx/bench/testbench.h>
#include <qx/hw/digitalLines.h>
#include <qx/hw/kdx3Interrupts.h>

#include <cstdint>
#include <mutex>

namespace qxhw {

class tBoardWatchdog {
public:
    // Offsets in the KDX3 window.
    static constexpr std::uint64_t kStatus = 0x68;         // read
    static constexpr std::uint64_t kTimeout = 0x68;        // written
    static constexpr std::uint64_t kConfiguration = 0x6C;  // 16 bits
    static constexpr std::uint64_t kControl = 0x6E;        // 16 bits
    static constexpr std::uint64_t kPFISafeState = 0xE2;   // 16 bits
    static constexpr std::uint64_t kPFIModeSelect = 0xE4;
    // Offsets in the DO block's window.
    static constexpr std::uint64_t kPortSafeState = 0x24;
    static constexpr std::uint64_t kPortModeSelect1 = 0x28;
    static constexpr std::uint64_t kPortModeSelect2 = 0x2C;

    static constexpr std::uint32_t kTimerEnabled = 1u << 9;
    static constexpr std::uint32_t kModeFloat = 2;
    static constexpr std::uint32_t kModeDrive = 3;
    static constexpr std::uint32_t kGeneralSource = 0;
    static constexpr std::uint64_t kDefaultTickNanoseconds = 1000;

    // kdx3: the KDX3 window in the file; doBlock: the DO block's window. The lines and the interrupt
    // model must outlive the watchdog.
    tBoardWatchdog(qxbench::tRegisterFile& file, std::uint64_t kdx3, std::uint64_t doBlock, tDigitalLines& lines,
                   tKDX3Interrupts& interrupts);
    ~tBoardWatchdog();
    tBoardWatchdog(const tBoardWatchdog&) = delete;
    tBoardWatchdog& operator=(const tBoardWatchdog&) = delete;

    void setTickNanoseconds(std::uint64_t nanoseconds);
    // The test's kick state (bits 0-2 of the status register), as a board might show it.
    void setKickState(std::uint32_t state);

    bool running() const;
    bool expired() const;
    std::uint32_t kickState() const;
    std::uint32_t timeout() const;
    std::uint32_t configuration() const;
    // Hand-clock time at which a running countdown ends.
    std::uint64_t deadline() const;
    // Expiries since construction, and kicks that restarted the countdown.
    std::uint32_t expiries() const;
    std::uint32_t kicks() const;

private:
    void configurationWritten(std::uint32_t value);
    void controlWritten(std::uint32_t value);
    void clockMoved(std::uint64_t now);
    // Under the lock.
    void startLocked();
    tWatchdogHold holdLocked() const;
    // Outside the lock: the lines take the hold of the moment.
    void applyHold();
    void registerWritten(std::uint32_t& word, std::uint32_t value);

    tDigitalLines& lines_;
    tKDX3Interrupts& interrupts_;
    std::mutex holdLock_;  // taken before lock_: holds reach the lines in the order they were made
    mutable std::mutex lock_;
    std::uint64_t tick_ = kDefaultTickNanoseconds;
    std::uint32_t configuration_ = 0;
    std::uint32_t timeout_ = 0;
    std::uint32_t kickState_ = 1;
    bool running_ = false;
    bool expired_ = false;
    std::uint64_t deadline_ = 0;
    std::uint32_t expiries_ = 0;
    std::uint32_t kicks_ = 0;
    std::uint32_t portSafe_ = 0;
    std::uint32_t portModes1_ = 0;
    std::uint32_t portModes2_ = 0;
    std::uint32_t pfiSafe_ = 0;
    std::uint32_t pfiModes_ = 0;
    std::uint64_t clockToken_ = 0;
};

}  // namespace qxhw
