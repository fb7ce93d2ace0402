// What the port's and the PFI lines' static digital primitives share: the device their reports name,
// the two line locks, the output latch picture, the watchdog's line masks and expiry flag, the lines
// its expiry switched, and the static write the watchdog may refuse. Each primitive passes its own
// report source and report lines, and its own latch write.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/dio/tDigLineLockPair.h"

#include <qx/hlog/tStatus2.h>
#include <qx/vux/tGUID.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tStaticDigLines {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    tStaticDigLines(const tStaticDigLines&) = delete;
    tStaticDigLines& operator=(const tStaticDigLines&) = delete;

    // The software picture, for the subsystem and tests.
    std::uint32_t getOutputValue() const { return outputValue_; }
    std::uint32_t getExpirySwitchedLines() const { return expirySwitched_; }
    bool isExpired() const { return expired_ != 0; }

protected:
    // Opens the locks on a clean status.
    tStaticDigLines(const nQXVUX100::tGUID& deviceGUID, tStatus2& status);
    ~tStaticDigLines() = default;

    // The description names the device; the store keeps its own copy.
    void reportWithDevice(const nQXQuarl000::tReportSource& source, tStatus2& status, std::int32_t code,
                          std::uint32_t line);
    // A write of lines the watchdog's expiry switched to inputs: the line is the primitive's own.
    void reportSwitchedLine(const nQXQuarl000::tReportSource& source, std::uint32_t line, tStatus2& status);

    // Under lock A: refused on expired action lines (expiredLine) and on switched lines
    // (switchedLine); else the latch picture takes the mask's bits of value and writeLatch(latch,
    // mask) writes it. Inline: every static write of the lines runs through it.
    template <class tWriteLatch>
    bool writeLines(std::uint32_t mask, std::uint32_t value, const nQXQuarl000::tReportSource& source,
                    std::uint32_t expiredLine, std::uint32_t switchedLine, tStatus2& status, tWriteLatch writeLatch) {
        if (status.isFatal()) return false;
        if (!locks_.acquireWrites()) return false;
        bool written = false;
        if (expired_ != 0 && (mask & actionMask_) != 0) {
            reportWithDevice(source, status, nQXQuarl000::nStatusCode::kWatchdogExpiredOnLines, expiredLine);
        } else if ((mask & expirySwitched_) != 0) {
            reportSwitchedLine(source, switchedLine, status);
        } else {
            outputValue_ = (value & mask) | (outputValue_ & ~mask);
            writeLatch(outputValue_, mask);
            written = status.isNotFatal();
        }
        locks_.releaseWrites();
        return written;
    }

    // Under both locks: the latch picture takes the levels readInput() answers, when it answers
    // them on a clean status.
    template <class tReadInput> void captureLevels(tStatus2& status, tReadInput readInput) {
        if (status.isFatal()) return;
        if (!locks_.acquireBoth()) return;
        const std::uint32_t levels = readInput();
        if (status.isNotFatal()) outputValue_ = levels;
        locks_.releaseBoth();
    }

    // The watchdog's expiry (deferred level) only records the flag.
    void recordExpiry(tStatus2& status) {
        if (status.isNotFatal()) expired_ = 1;
    }
    // Under both locks.
    void storeWatchdogLineMasks(std::uint32_t actionMask, std::uint32_t driveMask, tStatus2& status);

    nQXVUX100::tGUID deviceGUID_;
    std::uint32_t outputValue_;
    std::uint32_t directionAtLastSet_;
    std::uint32_t expirySwitched_;
    std::uint32_t actionMask_;
    std::uint32_t driveMask_;
    std::uint32_t expired_;
    tDigLineLockPair locks_;
};

}  // namespace nQXVEXOP100
