// The sixteen PFI lines of the KDX3 triggers block as static digital lines: the port's twin on the
// triggers block, with the same two locks, watchdog interplay and refusals, but two byte-wide halves
// of the output latch, a per-line output select that must route a line to the static output before
// it drives, and a direction register whose PFI 10 bit the communication routing also writes.
//
// Lock B guards reads, lock A writes; configuration takes A then B and releases B then A. Direction
// and output-select writes also take the triggers map's PFI lock, always after A and B. The
// watchdog's expiry (deferred level) only records the flag. Masks: bit i = PFI line i, bits 0-15.
#pragma once

#include "qxkdx3/tTriggers.gen.h"
#include "source/qxkavp/kdx3/cdio/iKDX3ImmedDigPrim.h"
#include "source/qxkavp/kdx3/cdio/iKDX3WatchdogObserver.h"
#include "source/qxkavp/kdx3/dio/tStaticDigLines.h"

#include <qx/dub/sync.h>
#include <qx/vux/tGUID.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3PFIImmedDigPrimitive : public iKDX3ImmedDigPrim, public iKDX3WatchdogObserver, public tStaticDigLines {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tTriggers = nQXKDX3100::tTriggers;

    static constexpr std::uint32_t kLineCount = 16;
    static constexpr std::uint32_t kLineMask = 0xFFFF;
    // The output-select code that routes a PFI line to the static output latch.
    static constexpr std::uint8_t kStaticOutputSelect = 16;

    // Records 0 (PFI 0-7) and 1 (PFI 8-15) of applyLineStates, back to back; the default pair makes
    // every line an input.
    struct tLineStatePair {
        tLineStateRecord low;
        tLineStateRecord high;
    };
    static constexpr tLineStatePair kDefaultLineStatePair{{1, 0xFF, 0}, {1, 0xFF, 0}};

    // Opens the two locks when the status is clean.
    tKDX3PFIImmedDigPrimitive(tTriggers* triggers, const nQXVUX100::tGUID& deviceGUID, tStatus2& status);
    tKDX3PFIImmedDigPrimitive(const tKDX3PFIImmedDigPrimitive&) = delete;
    tKDX3PFIImmedDigPrimitive& operator=(const tKDX3PFIImmedDigPrimitive&) = delete;

    bool readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) override;
    bool writeLines(std::uint32_t mask, std::uint32_t value, tStatus2& status) override;
    // Line uses 0 (static input) and 1 (static output); any other use changes nothing.
    void setLineDirection(std::uint32_t mask, std::uint32_t lineUse, tStatus2& status) override;
    ~tKDX3PFIImmedDigPrimitive() override;
    // The record points at a tLineStatePair (two records, six words) when useRecord is true.
    void applyLineStates(const tLineStateRecord* record, bool useRecord, tStatus2& status) override;
    // Not supported on the PFI lines: -50256.
    void setSampleWidth(std::uint32_t width, std::uint32_t lane, std::uint32_t lineUse, tStatus2& status) override;
    void selectFullWidthOutput(tStatus2& status) override;
    void captureInputs(tStatus2& status) override;

    void onWatchdogExpired(tStatus2& status) override;
    void onWatchdogExpirationCleared(tStatus2& status) override;
    void setWatchdogLineMasks(std::uint32_t actionMask, std::uint32_t driveMask, tStatus2& status) override;

    // Refreshes the PFI input register and answers its 16-bit value.
    std::uint32_t readInputRegister(tStatus2& status);
    // The output latch register takes the bytes of value that the byte enables select (bits 0-7 the
    // low byte, 8-15 the high byte), low byte first, each a write of the whole register; then the
    // triggers accessor flush. With a null status the steps run whatever came before.
    void writeOutputBytes(std::uint32_t value, std::uint32_t byteEnables, tStatus2* status);
    // Each line of mask gets output-select code 16; the sixteen selects are then flushed in line
    // order (each when forced or dirty), then the triggers accessor.
    void routeToStaticOutput(std::uint32_t mask, tStatus2& status, bool force);
    // Under the triggers map's PFI lock: line use 1 routes the mask's lines first; then the direction
    // register takes the low byte of direction, then all sixteen bits. False, with the lock's code in
    // the status, when the lock could not be taken: then nothing is written.
    bool applyDirection(std::uint32_t lineUse, std::uint32_t mask, std::uint32_t direction, tStatus2& status);

    // The software picture, for the subsystem and tests.
    std::uint32_t getDirection() const { return direction_; }

private:
    std::uint32_t direction_;
    tTriggers* triggers_;
};

}  // namespace nQXVEXOP100
