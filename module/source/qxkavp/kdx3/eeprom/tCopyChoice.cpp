#include "source/qxkavp/kdx3/eeprom/tCopyChoice.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {
namespace {

// The choice is the flash memory's: its reports carry the memory's source.
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tBaseKDX3FlashEEPROM");
using nQXQuarl000::nStatusCode::kCalibrationDataInvalid;
using nQXQuarl000::nStatusCode::kSingleCopyInvalid;
using nQXQuarl000::nStatusCode::kSingleCopyInvalidAtLoad;

constexpr std::uint32_t kNoReadCopyLine = 567;
constexpr std::uint32_t kSingleCopyInvalidLine = 595;
constexpr std::uint32_t kNoWriteCopyLine = 630;

// Both valid: B unless A is strictly newer (counters compared unsigned, a tie to B).
bool readsA(const tCopyChoice::tCopyState& a, const tCopyChoice::tCopyState& b) {
    if (a.valid && b.valid) return a.counter > b.counter;
    return a.valid;
}

}  // namespace

tCopyChoice::tCopy tCopyChoice::chooseReadCopy(bool dualCopy, const tCopyState& a, const tCopyState& b,
                                               nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return kNoCopy;
    if (!dualCopy) {
        if (!a.valid) kSource.report(status, kSingleCopyInvalid, kSingleCopyInvalidLine);
        return kCopyA;
    }
    if (!a.valid && !b.valid) {
        kSource.report(status, kCalibrationDataInvalid, kNoReadCopyLine);
        return kNoCopy;
    }
    return readsA(a, b) ? kCopyA : kCopyB;
}

tCopyChoice::tWrite tCopyChoice::chooseWriteCopy(bool dualCopy, const tCopyState& a, const tCopyState& b,
                                                 nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return {kNoCopy, 0};
    if (!dualCopy) {
        // Only the single copy restarts its count after a load that found it invalid.
        const std::int32_t code = status.getCode();
        const bool restart = code == kSingleCopyInvalid || code == kSingleCopyInvalidAtLoad;
        return {kCopyA, restart ? 0 : a.counter + 1};
    }
    if (!a.valid && !b.valid) {
        kSource.report(status, kCalibrationDataInvalid, kNoWriteCopyLine);
        return {kNoCopy, 0};
    }
    // The copy not read gets the read copy's counter + 1.
    return readsA(a, b) ? tWrite{kCopyB, a.counter + 1} : tWrite{kCopyA, b.counter + 1};
}

}  // namespace nQXVEXOP100
