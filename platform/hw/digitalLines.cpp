/*
 * Simulates digital port lines and PFI lines, with change detection and a watchdog that can take
 * lines over. Register writes, external levels and correlated output words change the inputs under
 * lock_, then settleLocked works out the new pins, latches enabled edges and notes what others
 * must be told. That news is passed on by deliver after the lock is released. Input samples are
 * cut from the settled pins, so they reflect the same levels that change detection saw.
 */
#include <qx/hw/digitalLines.h>

namespace qxhw {

namespace {
// Mode bits 15:14 give the sample width: 0 is one byte, 1 is two, and both 2 and 3 are four.
constexpr std::uint32_t widthBytes(std::uint32_t mode) {
    switch ((mode >> 14) & 0x3) {
    case 0: return 1;
    case 1: return 2;
    default: return 4;
    }
}
constexpr std::uint32_t lane(std::uint32_t mode) { return (mode >> 12) & 0x3; }
}  // namespace

tDigitalLines::tDigitalLines(qxbench::tRegisterFile& file, std::uint64_t diBlock, std::uint64_t doBlock,
                             tAIDataFifo& diFifo, tDOPort& port, tKDX3Interrupts& interrupts)
    : diFifo_(diFifo), port_(port), interrupts_(interrupts) {
    // The handlers keep a reference to a member word, so this object must stay at its address
    // while they can run. A store through them settles the pins at once.
    const auto store = [this, &file](std::uint64_t offset, std::uint32_t& word) {
        file.onWrite(offset, [this, &word](std::uint64_t, std::uint8_t, std::uint64_t value) {
            written(word, static_cast<std::uint32_t>(value));
        });
    };
    store(doBlock + kStaticOutput, staticOutput_);
    store(doBlock + kDirection, direction_);
    store(doBlock + kDOMaskEnable, doMask_);
    store(diBlock + kDIMaskEnable, diMask_);
    store(diBlock + kRisingEnable, rising_);
    store(diBlock + kFallingEnable, falling_);
    store(diBlock + kPFIEnable, pfiEnables_);
    // Direct data is just held here; the pins do not move until directUpdate sends it out.
    file.onWrite(doBlock + kDirectData, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        const std::lock_guard guard(lock_);
        directData_ = static_cast<std::uint32_t>(value);
    });
    file.onWrite(diBlock + kDIMode, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        const auto mode = static_cast<std::uint32_t>(value);
        {
            const std::lock_guard guard(lock_);
            diMode_ = mode;
        }
        // The FIFO is told outside the inner scope, so lock_ is not held during a call into
        // another object.
        diFifo_.setSampleBytes(widthBytes(mode));
    });
    file.onRead(diBlock + kStaticInput, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return pins(); });
    file.onRead(diBlock + kChangeStatus,
                [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return changeStatus(); });
    file.onRead(diBlock + kLatchedPort, [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
        const std::lock_guard guard(lock_);
        // Reading takes the latched edges and clears them under one lock, so an edge arriving
        // meanwhile is kept for the next read.
        const std::uint32_t latched = latchedPort_;
        latchedPort_ = 0;
        return latched;
    });
    file.onRead(
        diBlock + kLatchedPFI,
        [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
            const std::lock_guard guard(lock_);
            const std::uint16_t latched = latchedPFI_;
            latchedPFI_ = 0;
            return latched;
        },
        2);
    // Gives the FIFO the width of mode 0, one byte, to start with, before a mode has been written.
    diFifo_.setSampleBytes(widthBytes(0));
    interrupts_.onChangeDetectionWrite([this](std::uint32_t value) { changeInterruptWritten(value); });
}

// The callback captures this object, so it has to be replaced by an empty one before the object is
// gone.
tDigitalLines::~tDigitalLines() { interrupts_.onChangeDetectionWrite({}); }

void tDigitalLines::attachTriggers(qxbench::tRegisterFile& file, std::uint64_t triggersBlock) {
    file.onWrite(
        triggersBlock + kPFIDirection,
        [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
            pfiWritten(pfiDirection_, static_cast<std::uint16_t>(value));
        },
        2);
    file.onWrite(
        triggersBlock + kPFIStaticOutput,
        [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
            pfiWritten(pfiStatic_, static_cast<std::uint16_t>(value));
        },
        2);
    // The selects are one byte per line at consecutive offsets, and the handler copies the line
    // number because the loop variable does not outlive the loop.
    for (std::uint32_t line = 0; line < kPFILineCount; ++line) {
        file.onWrite(
            triggersBlock + kPFIOutputSelect + line,
            [this, line](std::uint64_t, std::uint8_t, std::uint64_t value) {
                tChange change;
                {
                    const std::lock_guard guard(lock_);
                    pfiSelect_[line] = static_cast<std::uint8_t>(value);
                    settleLocked(change);
                }
                deliver(change);
            },
            1);
    }
    file.onRead(
        triggersBlock + kPFIInput, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return pfiPins(); }, 2);
}

// The pattern shared by the methods that change a level: alter the word and settle under the lock,
// then deliver once the scope has closed. Delivering inside it would hold lock_ while other
// objects run, and one that called back here would ask for the lock again.
void tDigitalLines::pfiWritten(std::uint16_t& word, std::uint16_t value) {
    tChange change;
    {
        const std::lock_guard guard(lock_);
        word = value;
        settleLocked(change);
    }
    deliver(change);
}

void tDigitalLines::setAccessorySignal(bool level) {
    tChange change;
    {
        const std::lock_guard guard(lock_);
        accessorySignal_ = level;
        settleLocked(change);
    }
    deliver(change);
}

// Replaces the PFI hold as a whole, including one set by holdForWatchdog; the port lines' hold is
// untouched.
void tDigitalLines::expirePFILines(std::uint16_t tristate, std::uint16_t driven, std::uint16_t levels) {
    tChange change;
    {
        const std::lock_guard guard(lock_);
        pfiHeldTristate_ = tristate;
        pfiHeldDriven_ = driven;
        pfiSafeLevels_ = levels;
        settleLocked(change);
    }
    deliver(change);
}

// Zero masks hold no line, so the PFI lines go back to their programmed levels, and that return
// can itself count as a change.
void tDigitalLines::endPFIExpiry() { expirePFILines(0, 0, 0); }

void tDigitalLines::driveLines(std::uint32_t mask, std::uint32_t levels) {
    tChange change;
    {
        const std::lock_guard guard(lock_);
        // Lines outside the mask keep their level: 0xF0 driven with mask 0x0F and levels 0x05
        // becomes 0xF5.
        external_ = (external_ & ~mask) | (levels & mask);
        settleLocked(change);
    }
    deliver(change);
}

void tDigitalLines::drivePFI(std::uint16_t mask, std::uint16_t levels) {
    tChange change;
    {
        const std::lock_guard guard(lock_);
        pfiExternal_ = static_cast<std::uint16_t>((pfiExternal_ & ~mask) | (levels & mask));
        settleLocked(change);
    }
    deliver(change);
}

void tDigitalLines::written(std::uint32_t& word, std::uint32_t value) {
    tChange change;
    {
        const std::lock_guard guard(lock_);
        word = value;
        settleLocked(change);
    }
    deliver(change);
}

void tDigitalLines::correlatedWord(std::uint32_t value) {
    tChange change;
    {
        const std::lock_guard guard(lock_);
        cdoWord_ = value;
        // The port gets the word even if no pin moves, for instance when the lines are inputs.
        change.portTook = true;
        change.portValue = value;
        settleLocked(change);
    }
    deliver(change);
}

void tDigitalLines::update(const std::uint32_t* samples, std::size_t count) {
    // An update that found the FIFO empty leaves the correlated word as it was.
    if (count != 0) correlatedWord(samples[count - 1]);
}

void tDigitalLines::directUpdate() {
    std::uint32_t word = 0;
    {
        const std::lock_guard guard(lock_);
        // Copied out first because correlatedWord takes lock_ itself.
        word = directData_;
    }
    correlatedWord(word);
}

// Chosen line by line: a set mask bit takes the correlated word, a clear one the static output.
std::uint32_t tDigitalLines::outputLocked() const { return (doMask_ & cdoWord_) | (~doMask_ & staticOutput_); }

std::uint16_t tDigitalLines::pfiLocked() const {
    std::uint32_t driven = 0;
    for (std::uint32_t line = 0; line < kPFILineCount; ++line) {
        const std::uint8_t select = pfiSelect_[line];
        std::uint32_t level = 0;
        // A select that matches neither case, or the accessory select on another line, leaves the
        // level at 0, which an output line then drives.
        if (select == kSelectStaticOutput) level = (pfiStatic_ >> line) & 1;
        else if (select == kSelectAccessory && line == kAccessoryPFILine) level = accessorySignal_ ? 1 : 0;
        driven |= level << line;
    }
    const std::uint32_t programmed = (pfiDirection_ & driven) | (~pfiDirection_ & pfiExternal_);
    const std::uint32_t held = pfiHeldTristate_ | pfiHeldDriven_;
    // A line in both masks counts as driven, so its safe level wins over floating.
    const std::uint32_t floating = pfiHeldTristate_ & ~pfiHeldDriven_;
    return static_cast<std::uint16_t>((programmed & ~held) | (pfiExternal_ & floating) |
                                      (pfiSafeLevels_ & pfiHeldDriven_));
}

void tDigitalLines::holdForWatchdog(const tWatchdogHold& hold) {
    tChange change;
    {
        const std::lock_guard guard(lock_);
        watchdog_ = hold;
        pfiHeldTristate_ = hold.pfiFloating;
        pfiHeldDriven_ = hold.pfiDriven;
        pfiSafeLevels_ = hold.pfiLevels;
        settleLocked(change);
    }
    deliver(change);
}

// Call with lock_ held. Recomputes the pins from the current inputs, compares them with the
// previous ones and collects the results in change for deliver.
void tDigitalLines::settleLocked(tChange& change) {
    // A port line the watchdog holds floats (the external level) or shows its safe level.
    const std::uint32_t programmed = (direction_ & outputLocked()) | (~direction_ & external_);
    const std::uint32_t held = watchdog_.portFloating | watchdog_.portDriven;
    const std::uint32_t floating = watchdog_.portFloating & ~watchdog_.portDriven;
    const std::uint32_t pins =
        (programmed & ~held) | (external_ & floating) | (watchdog_.portLevels & watchdog_.portDriven);
    const std::uint16_t pfi = pfiLocked();
    // Edges compare old pins with new, so this must come before pins_ is overwritten. Going from
    // 0x1 to 0x2 with rising 0x2 and falling 0x1 enabled gives edges 0x3, which count as one
    // change.
    const std::uint32_t portEdges = (~pins_ & pins & rising_) | (pins_ & ~pins & falling_);
    // The low half of pfiEnables_ enables rising edges and the high half falling ones.
    const auto pfiEdges =
        static_cast<std::uint16_t>((~pfiPins_ & pfi & pfiEnables_) | (pfiPins_ & ~pfi & (pfiEnables_ >> 16)));
    // Pin movement is recorded whether or not an edge is enabled; PFI lines are not part of this
    // history.
    if (pins != pins_) history_.push_back(pins);
    pins_ = pins;
    pfiPins_ = pfi;
    if (portEdges == 0 && pfiEdges == 0) return;
    ++changes_;
    latchedPort_ |= portEdges;
    latchedPFI_ = static_cast<std::uint16_t>(latchedPFI_ | pfiEdges);
    // The first change sets the status bit and raises the change source. Another one before
    // software clears that bit raises the error source instead, while its edges still join the
    // latches.
    if ((status_ & kChanged) == 0) {
        status_ |= kChanged;
        change.sources.push_back(kChangeSource);
    } else {
        status_ |= kChangeError;
        change.sources.push_back(kChangeErrorSource);
    }
}

// Call without lock_. The port takes its word before the interrupts are raised, so a handler finds
// the port already updated.
void tDigitalLines::deliver(const tChange& change) {
    if (change.portTook) port_.update(&change.portValue, 1);
    for (std::uint32_t source : change.sources) interrupts_.raise(tKDX3Group::kDI, source);
}

void tDigitalLines::changeInterruptWritten(std::uint32_t value) {
    const std::lock_guard guard(lock_);
    // Writing a one clears that status bit; the latched edges stay until their own registers are
    // read.
    status_ &= ~(value & (kChanged | kChangeError));
}

std::uint32_t tDigitalLines::sample() const {
    const std::lock_guard guard(lock_);
    const std::uint32_t bytes = widthBytes(diMode_);
    // The lane counts in units of the sample width: one-byte samples in lane 2 shift by 16. The
    // remainder keeps the shift below 32, so four-byte samples do not shift and two-byte lane 3
    // lands on lane 1.
    const std::uint32_t word = (pins_ & diMask_) >> ((8 * bytes * lane(diMode_)) % 32);
    // Four bytes skip the mask because shifting a 32-bit one by 32 is undefined.
    return bytes == 4 ? word : word & ((1u << (8 * bytes)) - 1);
}

std::uint32_t tDigitalLines::pins() const {
    const std::lock_guard guard(lock_);
    return pins_;
}

std::uint16_t tDigitalLines::pfiPins() const {
    const std::lock_guard guard(lock_);
    return pfiPins_;
}

std::vector<std::uint32_t> tDigitalLines::pinHistory() const {
    const std::lock_guard guard(lock_);
    // The caller gets a copy, which later changes or a clear do not affect.
    return history_;
}

void tDigitalLines::clearPinHistory() {
    const std::lock_guard guard(lock_);
    history_.clear();
}

std::uint16_t tDigitalLines::pfiDirection() const {
    const std::lock_guard guard(lock_);
    return pfiDirection_;
}

std::uint16_t tDigitalLines::pfiStaticOutput() const {
    const std::lock_guard guard(lock_);
    return pfiStatic_;
}

std::uint8_t tDigitalLines::pfiOutputSelect(std::uint32_t line) const {
    const std::lock_guard guard(lock_);
    return line < kPFILineCount ? pfiSelect_[line] : 0;
}

std::uint32_t tDigitalLines::direction() const {
    const std::lock_guard guard(lock_);
    return direction_;
}

std::uint32_t tDigitalLines::correlatedOutputLines() const {
    const std::lock_guard guard(lock_);
    return doMask_;
}

std::uint32_t tDigitalLines::correlatedInputLines() const {
    const std::lock_guard guard(lock_);
    return diMask_;
}

std::uint32_t tDigitalLines::changeStatus() const {
    const std::lock_guard guard(lock_);
    return status_;
}

std::uint32_t tDigitalLines::changes() const {
    const std::lock_guard guard(lock_);
    return changes_;
}

}  // namespace qxhw
