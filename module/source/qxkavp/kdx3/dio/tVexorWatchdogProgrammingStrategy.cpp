/*
 * Carries out the watchdog operations by setting register fields, flushing the registers and then
 * flushing the block they belong to. Expiration entries are laid out with the port's first and the
 * two PFI entries after them, and both programExpirationStates and notifyObservers depend on that
 * order. Operations do nothing when the status already holds an error. The three map pointers are
 * used without a null test, so whoever constructs the object must supply them all.
 */
#include "source/qxkavp/kdx3/dio/tVexorWatchdogProgrammingStrategy.h"

#include "qxkdx3/helperSequences.h"
#include "qxkdx3/registerFieldKey.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/kdx3r/tWatchdogControlWords.h>

namespace nQXVEXOP100 {

namespace {

using namespace nQXQuarl000::nStatusCode;
using nQXKDX3100::nHelperSequence::flushBlock;
using tControlWords = nQXKDX3R100::tWatchdogControlWords;
namespace nEntry = nWatchdogEntry;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tVexorWatchdogProgrammingStrategy");
constexpr std::uint32_t kNotifyArgumentsLine = 61;
constexpr std::uint32_t kProgramArgumentsLine = 118;

// The largest trigger source the configuration's selector takes.
constexpr std::uint32_t kHighestSelector = 7;

// The port and the PFI lines each fit one 32-bit mask: at most 4 entries.
constexpr std::uint32_t kMaskLines = 32;
constexpr std::uint32_t kMaskEntries = kMaskLines / nEntry::kLinesPerEntry;
constexpr std::uint32_t kPFILines = 16;

// Bit n of each word stands for line n of one port, with entry k filling bits 8k to 8k + 7.
struct tMasks {
    std::uint32_t action = 0;
    std::uint32_t drive = 0;
};

// Entry 0 with action mask 0x03 and entry 1 with 0x05 give 0x0503. The caller must keep entryCount
// at 4 or less, since a fifth entry would shift a 32-bit value by 32, which is undefined;
// notifyObservers does so by refusing more than 32 lines.
tMasks masksOf(const tWatchdogExpirationEntry* entries, std::uint32_t entryCount) {
    tMasks masks;
    for (std::uint32_t k = 0; k < entryCount; ++k) {
        masks.action |= nEntry::actionMask(entries[k]) << (nEntry::kLinesPerEntry * k);
        masks.drive |= nEntry::driveMask(entries[k]) << (nEntry::kLinesPerEntry * k);
    }
    return masks;
}

// Null observers are skipped without an error, and only the first entry of the extra list is told.
// An error reported by the main observer does not stop the call to the extra one.
void tell(iKDX3WatchdogObserver* observer, const iWatchdogProgrammingStrategy::tObservers& extra, const tMasks& masks,
          nQXHLOG100::tStatus2& status) {
    if (observer != nullptr) observer->setWatchdogLineMasks(masks.action, masks.drive, status);
    if (extra.size() != 0 && extra.data()[0] != nullptr)
        extra.data()[0]->setWatchdogLineMasks(masks.action, masks.drive, status);
}

}  // namespace

// The maps are borrowed: the defaulted destructor leaves them alone. A 24-line port has 3 entries,
// which makes the total 5.
tVexorWatchdogProgrammingStrategy::tVexorWatchdogProgrammingStrategy(nQXKDX3100::tBrdServices* brdServices,
                                                                     nQXKDX3100::tDO* doMap,
                                                                     nQXKDX3100::tTriggers* triggers,
                                                                     std::uint32_t portEntryCount, tStatus2&)
    : brdServices_(brdServices), do_(doMap), triggers_(triggers), portEntries_(portEntryCount),
      totalEntries_(portEntryCount + kPFIEntries) {}

void tVexorWatchdogProgrammingStrategy::notifyObservers(const tWatchdogExpirationEntry* entries, std::uint32_t count,
                                                        const tObservers& observers, const tLineCounts& lineCounts,
                                                        const tObservers& extraPortObservers,
                                                        const tObservers& extraPFIObservers, tStatus2& status) {
    if (status.isFatal()) return;
    // The line counts are read only when both lists are long enough; otherwise zeros stand in
    // until the check below refuses the call.
    const bool listsComplete = observers.size() >= 2 && lineCounts.size() >= 2;
    const std::uint32_t portLines = listsComplete ? lineCounts.data()[0] : 0;
    const std::uint32_t pfiLines = listsComplete ? lineCounts.data()[1] : 0;
    const std::uint32_t portEntries = nEntry::entriesFor(portLines);
    const std::uint32_t pfiEntries = nEntry::entriesFor(pfiLines);
    // For 32 port lines and 16 PFI lines, 4 + 2 = 6 entries are needed. The count is also held
    // against totalEntries_, the same minimum programExpirationStates demands, so an array
    // accepted here is long enough there too.
    if (entries == nullptr || !listsComplete || portLines > kMaskLines || pfiLines > kMaskLines ||
        count < portEntries + pfiEntries || count < totalEntries_) {
        kSource.report(status, kInvalidArgument, kNotifyArgumentsLine);
        return;
    }
    tell(observers.data()[0], extraPortObservers, masksOf(entries, portEntries), status);
    tell(observers.data()[1], extraPFIObservers, masksOf(entries + portEntries, pfiEntries), status);
}

// Does not test the status itself and leaves the block flush to its callers, so a new caller has
// to do both.
void tVexorWatchdogProgrammingStrategy::writeControl(std::uint16_t word, tStatus2& status) {
    brdServices_->WatchDogControl.writeRegister(word, &status);
}

// Each call sends the configuration as it stands, so two changes that must reach the chip one
// after the other need a call each, as in disable.
void tVexorWatchdogProgrammingStrategy::flushConfiguration(tStatus2& status) {
    brdServices_->WatchDogConfiguration.flush(&status, false);
    flushBlock(brdServices_->accessor, &status);
}

// The configuration bit is flushed before the command word goes out, for starting and stopping
// alike. Only the timer field is set, not the selector fields in the same register.
void tVexorWatchdogProgrammingStrategy::setTimerRunning(bool run, tStatus2& status) {
    if (status.isFatal()) return;
    brdServices_->WatchDogConfiguration.setTimerEnabled(run ? 1 : 0, &status);
    flushConfiguration(status);
    writeControl(run ? tControlWords::kEnable : tControlWords::kDisable, status);
    flushBlock(brdServices_->accessor, &status);
}

// The count goes to the register as given, without scaling or a range check.
void tVexorWatchdogProgrammingStrategy::setTimeout(std::uint32_t count, tStatus2& status) {
    if (status.isFatal()) return;
    brdServices_->WatchDogTimeoutRegister.setRegister(count, &status);
    brdServices_->WatchDogTimeoutRegister.flush(&status, false);
    flushBlock(brdServices_->accessor, &status);
}

void tVexorWatchdogProgrammingStrategy::programExpirationStates(const tWatchdogExpirationEntry* entries,
                                                                std::uint32_t count, tStatus2& status) {
    if (status.isFatal()) return;
    if (entries == nullptr || count < totalEntries_) {
        kSource.report(status, kInvalidArgument, kProgramArgumentsLine);
        return;
    }
    // DO block: the port's entries (lines beyond the 32 the registers hold have no fields).
    const std::uint32_t portEntries = portEntries_ < kMaskEntries ? portEntries_ : kMaskEntries;
    std::uint32_t safe = 0;
    for (std::uint32_t k = 0; k < portEntries; ++k) {
        for (std::uint32_t b = 0; b < nEntry::kLinesPerEntry; ++b) {
            const std::uint32_t line = nEntry::kLinesPerEntry * k + b;
            do_->setFieldByKey(nQXKDX3100::tDO::kWatchdogModeKeys[line], nEntry::modeCode(entries[k], b), &status);
        }
        safe |= nEntry::safeState(entries[k]) << (nEntry::kLinesPerEntry * k);
    }
    // The line fields are spread over two mode registers, each flushed once after all fields are
    // set, and ahead of the safe states.
    do_->DO_WDT_ModeSelect1_Register.flush(&status, false);
    do_->DO_WDT_ModeSelect2_Register.flush(&status, false);
    do_->DO_WDT_SafeStateRegister.setRegister(safe, &status);
    do_->DO_WDT_SafeStateRegister.flush(&status, false);
    flushBlock(do_->accessor, &status);

    // Trigger block: the two PFI entries that follow the port's.
    const tWatchdogExpirationEntry* const pfi = entries + portEntries_;
    // The PFI entries were located with the unclamped portEntries_, because the array holds all
    // port entries; the clamped count would point at a port entry if there were more than 4.
    std::uint32_t pfiSafe = 0;
    for (std::uint32_t k = 0; k < kPFIEntries; ++k) {
        for (std::uint32_t b = 0; b < nEntry::kLinesPerEntry; ++b) {
            using tModes = nQXKDX3100::tTriggers::tPFI_WDT_ModeSelect_Register;
            const std::uint32_t field = tModes::lineField(nEntry::kLinesPerEntry * k + b, tModes::kModeInLine);
            nQXKDX3100::tTriggers::tRegister* const reg = triggers_->getRegister(
                nQXKDX3100::nRegisterMap::makeFieldKey(nQXKDX3100::tTriggers::kPFI_WDT_ModeSelect_Register, field),
                &status);
            // A line whose register cannot be found is skipped and the loop goes on with the next.
            if (reg != nullptr) reg->setField(field, nEntry::modeCode(pfi[k], b), &status);
        }
        pfiSafe |= nEntry::safeState(pfi[k]) << (nEntry::kLinesPerEntry * k);
    }
    triggers_->PFI_WDT_ModeSelect_Register.flush(&status, false);
    // Safe states 0x01 for entry 0 and 0x80 for entry 1 combine to 0x8001.
    triggers_->PFI_WDT_SafeStateRegister.setRegister(static_cast<std::uint16_t>(pfiSafe & 0xFFFF), &status);
    triggers_->PFI_WDT_SafeStateRegister.flush(&status, false);
    flushBlock(triggers_->accessor, &status);
    // Ties the entry layout to the 16-bit cast above: with more lines, the cast would drop the
    // upper ones.
    static_assert(kPFIEntries * nEntry::kLinesPerEntry == kPFILines, "two PFI entries hold the 16 PFI lines");
}

void tVexorWatchdogProgrammingStrategy::kick(tStatus2& status) {
    if (status.isFatal()) return;
    // The kick word depends on the state the chip reports now, so the register is read again
    // first; if that fails, the return below keeps an old state from choosing the word.
    brdServices_->WatchDogStatusRegister.refresh(&status);
    if (status.isFatal()) return;
    const std::uint32_t state = brdServices_->WatchDogStatusRegister.getField(
        nQXKDX3100::tBrdServices::tWatchDogStatusRegister::kStateField, &status);
    if (state == tControlWords::kKickStateA) writeControl(tControlWords::kKickA, status);
    else if (state == tControlWords::kKickStateB) writeControl(tControlWords::kKickB, status);
    flushBlock(brdServices_->accessor, &status);
}

// The clear word is sent only if the disable word went out without an error, while the block flush
// is called in either case. The timer bit in the configuration is not changed.
void tVexorWatchdogProgrammingStrategy::clear(tStatus2& status) {
    if (status.isFatal()) return;
    writeControl(tControlWords::kDisable, status);
    if (status.isNotFatal()) writeControl(tControlWords::kClear, status);
    flushBlock(brdServices_->accessor, &status);
}

// A selector above 7 is ignored without an error in the status, so the caller gets no sign of it.
// The selector and its active bit are both set before the one flush.
void tVexorWatchdogProgrammingStrategy::applySelector(std::uint32_t selector, tStatus2& status) {
    if (status.isFatal() || selector > kHighestSelector) return;
    brdServices_->WatchDogConfiguration.setSelector(selector, &status);
    brdServices_->WatchDogConfiguration.setSelectorActive(1, &status);
    flushConfiguration(status);
}

// Two separate flushes make the selector inactive before the timer bit is cleared; merging them
// would lose that order. Unlike setTimerRunning(false), this sends no command word.
void tVexorWatchdogProgrammingStrategy::disable(tStatus2& status) {
    if (status.isFatal()) return;
    brdServices_->WatchDogConfiguration.setSelectorActive(0, &status);
    flushConfiguration(status);
    brdServices_->WatchDogConfiguration.setTimerEnabled(0, &status);
    flushConfiguration(status);
}

// A 0 means that the status held an error, not that no entries are needed: even the smallest port
// gives 1 + 2 = 3.
std::uint32_t tVexorWatchdogProgrammingStrategy::getEntryCount(tStatus2& status) {
    return status.isFatal() ? 0 : totalEntries_;
}

}  // namespace nQXVEXOP100
