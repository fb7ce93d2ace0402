/*
 * Busy-waits until a device has rewritten words in status-push memory. One path compares a masked
 * word with a value set beforehand, the other compares the low bytes of two words with copies
 * taken earlier. takeSnapshots must therefore run before the awaited push is requested, or that
 * push is already in the copies and goes unseen. The waits change none of the fields, so the user
 * renews the expected value or the snapshots for each further update.
 */
#include "source/qxkavp/tarvel/tTarvelStatusPushHelper.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {

namespace nCode = nQXQuarl000::nStatusCode;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/tarvel/tTarvelStatusPushHelper");
constexpr std::uint32_t kAllocationLine = 24;
constexpr std::uint32_t kNoWordsLine = 70;
constexpr std::uint32_t kTimeoutLine = 78;
constexpr std::uint32_t kTimerLine = 66;
constexpr std::uint64_t kUpdateTimeoutMilliseconds = 100;

std::uint8_t lowByte(const std::int32_t* word) { return static_cast<std::uint8_t>(loadPushed(word) & 0xFF); }

}  // namespace

void* tTarvelStatusPushHelper::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocateOrReport(size, 4, status, kSource, kAllocationLine);
}

void tTarvelStatusPushHelper::operator delete(void* memory) noexcept { _memDelete(memory); }

tTarvelStatusPushHelper::tTarvelStatusPushHelper(nQXVEXORLP100::tTarvel* map, const std::int32_t* pushed, tStatus2&)
    : registerMap(map), pushedWord(pushed), mask(0), expected(0), trailer(nullptr), header(nullptr),
      trailerSnapshot(0), headerSnapshot(0) {}

tTarvelStatusPushHelper::~tTarvelStatusPushHelper() {
    pushedWord = nullptr;
    mask = 0;
    expected = 0;
}

bool tTarvelStatusPushHelper::isExpected() const {
    if (pushedWord == nullptr) return false;
    // The cast drops the upper half of the word. With mask 1 and expected 1, a pushed 0x00010003
    // becomes 0x0003, then 1, and matches.
    return (static_cast<std::uint16_t>(loadPushed(pushedWord)) & mask) == expected;
}

void tTarvelStatusPushHelper::takeSnapshots() {
    if (trailer != nullptr) trailerSnapshot = lowByte(trailer);
    if (header != nullptr) headerSnapshot = lowByte(header);
}

void tTarvelStatusPushHelper::waitForMask(const tSpinTimer& timer, tStatus2& status) const {
    // Without a word isExpected stays false, so the loop then runs until the time-out.
    while (!status.isFatal() && !isExpected()) {
        std::int32_t code = 0;
        if (timer.isTimeout(&code)) return;
    }
}

void tTarvelStatusPushHelper::waitForUpdate(tStatus2& status) const {
    if (status.isFatal()) return;
    std::int32_t code = 0;
    tSpinTimer timer(kUpdateTimeoutMilliseconds, kTimerTimeUnitMilliseconds, 1, &code);
    if (code < 0) {
        kSource.report(status, code, kTimerLine);
        return;
    }
    if (header == nullptr || trailer == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoWordsLine);
        return;
    }
    while (!status.isFatal()) {
        if (timer.isTimeout(&code)) {
            kSource.report(status, nCode::kWaitTimedOut, kTimeoutLine);
            return;
        }
        // One changed byte is not enough, since the group may be only partly rewritten. From
        // snapshots 7 and 7, bytes 8 and 7 keep waiting; 8 and 8 end it.
        if (lowByte(trailer) != trailerSnapshot && lowByte(header) != headerSnapshot) return;
    }
}

}  // namespace nQXVEXOP100
