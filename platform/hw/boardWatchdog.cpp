/*
 * Models a watchdog timer that puts digital lines into a safe state when it expires. Register
 * writes configure, start, kick and clear it, and the bench clock drives the expiry. After an
 * expiry the chosen lines are held until a clear, and writes to the safe-state and mode registers
 * take effect on them at once. lock_ guards the registers and timer state and is released before
 * the lines or interrupts are called; methods ending in Locked expect it to be held.
 */
#include <qx/bench/clock.h>
#include <qx/hw/boardWatchdog.h>
#include <qx/kdx3r/tWatchdogControlWords.h>

namespace qxhw {

namespace {

using tWords = nQXKDX3R100::tWatchdogControlWords;

constexpr std::uint32_t kKickStateMask = 0x7;

// The lines of 16 2-bit mode fields whose field holds the mode.
std::uint32_t linesInMode(std::uint32_t fields, std::uint32_t mode) {
    std::uint32_t lines = 0;
    for (std::uint32_t i = 0; i < 16; ++i)
        if (((fields >> (2 * i)) & 0x3) == mode) lines |= 1u << i;
    return lines;
}

}  // namespace

tBoardWatchdog::tBoardWatchdog(qxbench::tRegisterFile& file, std::uint64_t kdx3, std::uint64_t doBlock,
                               tDigitalLines& lines, tKDX3Interrupts& interrupts)
    : lines_(lines), interrupts_(interrupts) {
    file.onRead(kdx3 + kStatus, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return kickState(); });
    file.onWrite(kdx3 + kTimeout, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        const std::lock_guard guard(lock_);
        timeout_ = static_cast<std::uint32_t>(value);
    });
    file.onWrite(
        kdx3 + kConfiguration,
        [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
            configurationWritten(static_cast<std::uint32_t>(value));
        },
        2);
    file.onWrite(
        kdx3 + kControl,
        [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
            controlWritten(static_cast<std::uint32_t>(value));
        },
        2);
    // Ties a register to the member that keeps its value. The handler holds a reference to that
    // member, so the word must live as long as this object.
    const auto store = [this, &file](std::uint64_t offset, std::uint32_t& word, std::uint8_t width) {
        file.onWrite(
            offset,
            [this, &word](std::uint64_t, std::uint8_t, std::uint64_t value) {
                registerWritten(word, static_cast<std::uint32_t>(value));
            },
            width);
    };
    store(doBlock + kPortSafeState, portSafe_, 4);
    store(doBlock + kPortModeSelect1, portModes1_, 4);
    store(doBlock + kPortModeSelect2, portModes2_, 4);
    store(kdx3 + kPFISafeState, pfiSafe_, 2);
    store(kdx3 + kPFIModeSelect, pfiModes_, 4);
    clockToken_ = qxbench::addClockListener([this](std::uint64_t now) { clockMoved(now); });
}

// The listener captured this object, so it must be gone before the members are.
tBoardWatchdog::~tBoardWatchdog() { qxbench::removeClockListener(clockToken_); }

void tBoardWatchdog::setTickNanoseconds(std::uint64_t nanoseconds) {
    const std::lock_guard guard(lock_);
    // Zero becomes 1, so that a nonzero timeout does not end the moment it starts. A running
    // deadline is not moved; the new tick counts from the next start.
    tick_ = nanoseconds == 0 ? 1 : nanoseconds;
}

void tBoardWatchdog::setKickState(std::uint32_t state) {
    const std::lock_guard guard(lock_);
    kickState_ = state & kKickStateMask;
}

void tBoardWatchdog::startLocked() {
    running_ = true;
    // Widened before multiplying, so the product is formed in 64 bits. A timeout of 1000 with a
    // tick of 25 ends 25000 ns from now.
    deadline_ = qxbench::clockNanoseconds() + std::uint64_t{timeout_} * tick_;
}

void tBoardWatchdog::configurationWritten(std::uint32_t value) {
    const std::lock_guard guard(lock_);
    const bool wasEnabled = (configuration_ & kTimerEnabled) != 0;
    const bool enabled = (value & kTimerEnabled) != 0;
    configuration_ = value;
    // Only the change from disabled to enabled starts the timer, so rewriting the configuration
    // does not prolong a running count. After an expiry it stays stopped until cleared.
    if (!wasEnabled && enabled && !expired_) startLocked();
    if (!enabled) running_ = false;
}

void tBoardWatchdog::controlWritten(std::uint32_t value) {
    // Remembers a lifted expiry so that the lines can be released after the lock is.
    bool cleared = false;
    {
        const std::lock_guard guard(lock_);
        switch (value) {
        case tWords::kEnable:
            // Written while running, this restarts the full timeout.
            if ((configuration_ & kTimerEnabled) != 0 && !expired_) startLocked();
            break;
        case tWords::kDisable: running_ = false; break;
        case tWords::kClear:
            // A clear does not restart the timer. The enable word, or a fresh rise of the enable
            // bit, must follow.
            running_ = false;
            cleared = expired_;
            expired_ = false;
            break;
        case tWords::kKickA:
        case tWords::kKickB: {
            const std::uint32_t wanted = value == tWords::kKickA ? tWords::kKickStateA : tWords::kKickStateB;
            // A kick counts only if it matches the state the timer waits for; otherwise it is
            // ignored and the deadline stays. After an accepted kKickA, a second one does nothing
            // until kKickB has come.
            if (!running_ || expired_ || (kickState_ & kKickStateMask) != wanted) break;
            startLocked();
            ++kicks_;
            kickState_ = wanted == tWords::kKickStateA ? tWords::kKickStateB : tWords::kKickStateA;
            break;
        }
        default: break;
        }
    }
    if (cleared) applyHold();
}

void tBoardWatchdog::clockMoved(std::uint64_t now) {
    {
        const std::lock_guard guard(lock_);
        // With running_ cleared below, later clock moves return here, so one expiry is counted and
        // signalled once.
        if (!running_ || expired_ || now < deadline_) return;
        running_ = false;
        expired_ = true;
        ++expiries_;
    }
    // The lines are held before the interrupt is raised, so whoever handles it finds them in the
    // safe state.
    applyHold();
    interrupts_.raise(tKDX3Group::kGeneral, kGeneralSource);
}

void tBoardWatchdog::registerWritten(std::uint32_t& word, std::uint32_t value) {
    bool held = false;
    {
        const std::lock_guard guard(lock_);
        word = value;
        // Read under the same lock as the write, so the new word is either seen by the expiry's
        // own hold or applied below.
        held = expired_;
    }
    if (held) applyHold();
}

tWatchdogHold tBoardWatchdog::holdLocked() const {
    tWatchdogHold hold;
    // Without an expiry the hold is the default one, which is what applyHold() sends after a
    // clear.
    if (!expired_) return hold;
    hold.portFloating = linesInMode(portModes1_, kModeFloat) | (linesInMode(portModes2_, kModeFloat) << 16);
    hold.portDriven = linesInMode(portModes1_, kModeDrive) | (linesInMode(portModes2_, kModeDrive) << 16);
    hold.portLevels = portSafe_;
    hold.pfiFloating = static_cast<std::uint16_t>(linesInMode(pfiModes_, kModeFloat));
    hold.pfiDriven = static_cast<std::uint16_t>(linesInMode(pfiModes_, kModeDrive));
    hold.pfiLevels = static_cast<std::uint16_t>(pfiSafe_);
    return hold;
}

void tBoardWatchdog::applyHold() {
    // Makes computing and sending one step. Otherwise an expiry and a clear on two threads could
    // deliver their holds in the wrong order and leave the lines in an outdated state. Take
    // holdLock_ before lock_, never the other way round.
    const std::lock_guard order(holdLock_);
    tWatchdogHold hold;
    {
        const std::lock_guard guard(lock_);
        hold = holdLocked();
    }
    lines_.holdForWatchdog(hold);
}

bool tBoardWatchdog::running() const {
    const std::lock_guard guard(lock_);
    return running_;
}

bool tBoardWatchdog::expired() const {
    const std::lock_guard guard(lock_);
    return expired_;
}

std::uint32_t tBoardWatchdog::kickState() const {
    const std::lock_guard guard(lock_);
    return kickState_;
}

std::uint32_t tBoardWatchdog::timeout() const {
    const std::lock_guard guard(lock_);
    return timeout_;
}

std::uint32_t tBoardWatchdog::configuration() const {
    const std::lock_guard guard(lock_);
    return configuration_;
}

std::uint64_t tBoardWatchdog::deadline() const {
    const std::lock_guard guard(lock_);
    return deadline_;
}

std::uint32_t tBoardWatchdog::expiries() const {
    const std::lock_guard guard(lock_);
    return expiries_;
}

std::uint32_t tBoardWatchdog::kicks() const {
    const std::lock_guard guard(lock_);
    return kicks_;
}

}  // namespace qxhw
