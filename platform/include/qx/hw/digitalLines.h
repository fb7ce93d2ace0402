// The 32 port lines and 16 PFI lines of a virtual KDX3 as its digital-input and digital-output
// blocks see them, over the blocks' registers in a register file (offsets as the DI and DO register
// maps have them).
//
// Pins. A port line whose bit is set in the direction register (DO 0x08) shows the output value the
// DO block drives on it, else the external level the test drives. The output value of a line is the
// correlated-output word where the DO mask enable register (DO 0x10) hands the line to the
// correlated-output engine, else the static output register (DO 0x04). The correlated-output word
// is the word of the CDO FIFO that the out-timer takes at each update (the lines are the DO
// engine's sink) or, at an update the FIFO does not feed (a software update strobe among them), the
// word the direct data register (DO 0x1C) holds: a write there only stages the word, as on the device,
// where a single-point value written after its update clock is late. Each value the port takes this
// way also reaches the DO port's history. The static input register (DI 0x00) reads
// the pins.
//
// Correlated input. At each DI sample clock the lines set in the DI mask enable register (DI 0x08)
// are sampled: the FIFO sample is the width's bytes of (pins & mask) >> (8 x width x lane), with the sample width (code in
// bits 14-15: 0 one byte, 1 two, 2 or 3 four) and lane (bits 12-13) of the DI mode register (DI
// 0x04); the DI data FIFO moves samples of that width.
//
// Change detection. Rising and falling enables per port line (DI 0x10, 0x14) and per PFI line (DI
// 0x18: rising in bits 0-15, falling in bits 16-31). Any pin change (an external level, a direction,
// a static or correlated output) that meets an enable latches the lines that changed (DI 0x14 reads
// the port lines, 0x18 the PFI lines, 16 bits; a read clears what it showed) and, unless status bit
// 0 (DI 0x10) is set, sets it and raises DI source 0; while it is set, the change sets bit 1 (change
// error) and raises source 1. A write to the change-detection interrupt register (DI 0x24, which the
// KDX3's interrupt model hooks and tells the lines of) with bit 0 clears status bit 0, with bit 1
// clears bit 1.
//
// The watchdog. While the board's watchdog has expired it holds the port and PFI lines its WDT
// registers name (holdForWatchdog): a held line driven to its safe level shows that level whatever
// the blocks drive, a tristated one floats (shows the external level the test drives). The hold ends
// when the expiration is cleared.
// PFI lines (once attachTriggers has hooked the triggers block). A PFI line whose bit is set in the
// PFI direction register (triggers 0xA4, 16 bits) is driven by the source its output select (triggers
// 0xBA + line, 8 bits) names: select 16 the PFI static output register (triggers 0xE0, written 16
// bits), select 11 on PFI 10 the accessory's signal; any other select drives 0. Other PFI lines show
// the external level the test drives. The PFI input register (triggers 0xE0, read 16 bits) reads the
// PFI pins. While the watchdog holds PFI lines (expirePFILines), a held tristate line shows its
// external level and a held driven line its safe level, whatever the triggers block programs, until
// endPFIExpiry.
//
// Interrupts are raised after the lines' lock is released.
#pragma once

#include <qx/bench/testbench.h>
#include <qx/hw/aiDataFifo.h>
#include <qx/hw/doPort.h>
#include <qx/hw/kdx3Interrupts.h>
#include <qx/hw/outputUpdateSink.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace qxhw {

// What an expired watchdog does to the pins (all zero: nothing): port lines and PFI lines that
// float, and those driven to the bits of their levels.
struct tWatchdogHold {
    std::uint32_t portFloating = 0;
    std::uint32_t portDriven = 0;
    std::uint32_t portLevels = 0;
    std::uint16_t pfiFloating = 0;
    std::uint16_t pfiDriven = 0;
    std::uint16_t pfiLevels = 0;
};

class tDigitalLines : public iOutputUpdateSink {
public:
    // Offsets in the blocks' windows.
    static constexpr std::uint64_t kStaticOutput = 0x04;     // DO
    static constexpr std::uint64_t kDirection = 0x08;        // DO
    static constexpr std::uint64_t kDOMaskEnable = 0x10;     // DO
    static constexpr std::uint64_t kDirectData = 0x1C;       // DO
    static constexpr std::uint64_t kStaticInput = 0x00;      // DI
    static constexpr std::uint64_t kDIMode = 0x04;           // DI
    static constexpr std::uint64_t kDIMaskEnable = 0x08;     // DI
    static constexpr std::uint64_t kChangeStatus = 0x10;     // DI, read
    static constexpr std::uint64_t kRisingEnable = 0x10;     // DI, write
    static constexpr std::uint64_t kLatchedPort = 0x14;      // DI, read
    static constexpr std::uint64_t kFallingEnable = 0x14;    // DI, write
    static constexpr std::uint64_t kLatchedPFI = 0x18;       // DI, read (16 bits)
    static constexpr std::uint64_t kPFIEnable = 0x18;        // DI, write
    static constexpr std::uint64_t kPFIDirection = 0xA4;     // triggers
    static constexpr std::uint64_t kPFIOutputSelect = 0xBA;  // triggers, one byte per PFI line
    static constexpr std::uint64_t kPFIStaticOutput = 0xE0;  // triggers, write
    static constexpr std::uint64_t kPFIInput = 0xE0;         // triggers, read

    static constexpr std::uint32_t kPFILineCount = 16;
    // Output-select codes the PFI lines know: the static output latch, and (PFI 10 only) the
    // accessory's signal.
    static constexpr std::uint8_t kSelectStaticOutput = 16;
    static constexpr std::uint8_t kSelectAccessory = 11;
    static constexpr std::uint32_t kAccessoryPFILine = 10;

    // Change status bits and their sources.
    static constexpr std::uint32_t kChanged = 0x1;
    static constexpr std::uint32_t kChangeError = 0x2;
    static constexpr std::uint32_t kChangeSource = 0;
    static constexpr std::uint32_t kChangeErrorSource = 1;

    // diBlock, doBlock: the blocks' windows in the file. The FIFO, port and interrupt model must
    // outlive the lines' use; the file must not be accessed once the lines are gone.
    tDigitalLines(qxbench::tRegisterFile& file, std::uint64_t diBlock, std::uint64_t doBlock, tAIDataFifo& diFifo,
                  tDOPort& port, tKDX3Interrupts& interrupts);
    ~tDigitalLines() override;
    tDigitalLines(const tDigitalLines&) = delete;
    tDigitalLines& operator=(const tDigitalLines&) = delete;

    // Hooks the PFI registers of the triggers block at triggersBlock in the file (once).
    void attachTriggers(qxbench::tRegisterFile& file, std::uint64_t triggersBlock);
    // The level of the accessory's signal, which PFI 10 carries with select 11.
    void setAccessorySignal(bool level);
    // The watchdog's expiry on the PFI lines: tristate lines float (show their external level),
    // driven lines show their bit of levels; a line in both is driven. A later call replaces the
    // hold; endPFIExpiry ends it and the lines show what the triggers block programs again.
    void expirePFILines(std::uint16_t tristate, std::uint16_t driven, std::uint16_t levels);
    void endPFIExpiry();

    // The test's external levels: the lines in mask take the bits of levels.
    void driveLines(std::uint32_t mask, std::uint32_t levels);
    void drivePFI(std::uint16_t mask, std::uint16_t levels);

    std::uint32_t pins() const;
    std::uint16_t pfiPins() const;
    // What the triggers block programs: PFI direction, static output and each line's select.
    std::uint16_t pfiDirection() const;
    std::uint16_t pfiStaticOutput() const;
    std::uint8_t pfiOutputSelect(std::uint32_t line) const;
    // The pin values after each change, oldest first, since construction or the last clear.
    std::vector<std::uint32_t> pinHistory() const;
    void clearPinHistory();
    std::uint32_t direction() const;
    std::uint32_t correlatedOutputLines() const;
    std::uint32_t correlatedInputLines() const;
    std::uint32_t changeStatus() const;
    // Edges that met an enable since construction.
    std::uint32_t changes() const;

    // The DI sample clock's sample (what goes into the DI FIFO).
    std::uint32_t sample() const;
    // The change-detection interrupt register was written (the interrupt model tells).
    void changeInterruptWritten(std::uint32_t value);

    // The watchdog's hold on the port and PFI pins takes effect at once (and is told like any pin
    // change); it replaces any hold of expirePFILines.
    void holdForWatchdog(const tWatchdogHold& hold);

    // The DO engine's sink: one 32-bit word per update.
    std::size_t samplesPerUpdate(std::uint32_t) const override { return 1; }
    void update(const std::uint32_t* samples, std::size_t count) override;
    void directUpdate() override;

private:
    struct tChange {
        std::vector<std::uint32_t> sources;
        bool portTook = false;
        std::uint32_t portValue = 0;
    };

    // Under the lock: recomputes the pins, detects edges, notes what to raise.
    void settleLocked(tChange& change);
    std::uint32_t outputLocked() const;
    std::uint16_t pfiLocked() const;
    // Stores a written PFI word under the lock, then settles and delivers.
    void pfiWritten(std::uint16_t& word, std::uint16_t value);
    // Outside the lock.
    void deliver(const tChange& change);
    // Stores a written word under the lock, then settles and delivers.
    void written(std::uint32_t& word, std::uint32_t value);
    void correlatedWord(std::uint32_t value);

    tAIDataFifo& diFifo_;
    tDOPort& port_;
    tKDX3Interrupts& interrupts_;
    mutable std::mutex lock_;

    std::uint32_t external_ = 0;
    std::uint16_t pfiExternal_ = 0;
    std::uint32_t staticOutput_ = 0;
    std::uint32_t direction_ = 0;
    std::uint32_t doMask_ = 0;
    std::uint32_t cdoWord_ = 0;
    std::uint32_t directData_ = 0;
    std::uint32_t diMask_ = 0;
    std::uint32_t diMode_ = 0;
    std::uint32_t rising_ = 0;
    std::uint32_t falling_ = 0;
    std::uint32_t pfiEnables_ = 0;
    tWatchdogHold watchdog_{};
    std::uint16_t pfiDirection_ = 0;
    std::uint16_t pfiStatic_ = 0;
    std::uint8_t pfiSelect_[kPFILineCount] = {};
    bool accessorySignal_ = false;
    std::uint16_t pfiHeldTristate_ = 0;
    std::uint16_t pfiHeldDriven_ = 0;
    std::uint16_t pfiSafeLevels_ = 0;

    std::uint32_t pins_ = 0;
    std::uint16_t pfiPins_ = 0;
    std::uint32_t status_ = 0;
    std::uint32_t latchedPort_ = 0;
    std::uint16_t latchedPFI_ = 0;
    std::uint32_t changes_ = 0;
    std::vector<std::uint32_t> history_;
};

}  // namespace qxhw
