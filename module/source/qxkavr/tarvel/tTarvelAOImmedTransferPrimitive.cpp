/*
 * Carries out software-timed writes: settings and linked objects come first, commit then builds
 * the watcher, and only after that does write accept data. For each update write sends the DAC
 * codes, writes the bank mask and waits on the watcher, whose expected value flips after an
 * acknowledgement. All output happens inside write, so arm, start, stop and disarm are refused.
 */
#include "source/qxkavr/tarvel/tTarvelAOImmedTransferPrimitive.h"

#include "broker/classRegistration.h"
#include "source/qxkavr/ao/aoUpdateData.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tTarvelAOImmedTransferPrimitive)

namespace nQXVEXOR100 {

namespace {

namespace nCode = nQXQuarl000::nStatusCode;
using nQXVEXOP100::tTarvelStatusPushHelper;
constexpr nQXQuarl000::tReportSource kSource("qxkavr/tarvel/tTarvelAOImmedTransferPrimitive");

void refuse(nQXHLOG100::tStatus2& status, std::uint32_t line) {
    if (status.isNotFatal()) kSource.report(status, nCode::kActionNotSupported, line);
}

}  // namespace

tTarvelAOImmedTransferPrimitive::tTarvelAOImmedTransferPrimitive()
    : config_(), dacs_(nullptr), updateSource_(nullptr), bank_(nullptr), watcher_(nullptr), bankMask_(0) {}

tTarvelAOImmedTransferPrimitive::~tTarvelAOImmedTransferPrimitive() { delete watcher_; }

// With mask 0x000F and a pushed word of 0x0005 the expected value becomes 0x000A; bits outside the
// mask are 0 in it.
void tTarvelAOImmedTransferPrimitive::expectNextToggle() {
    const auto word = static_cast<std::uint16_t>(nQXVEXOP100::loadPushed(watcher_->pushedWord));
    watcher_->expected = static_cast<std::uint16_t>(~word & watcher_->mask);
}

std::uint32_t tTarvelAOImmedTransferPrimitive::write(std::uint32_t n, std::uint32_t timeout, const void* data,
                                                     const void*, tStatus2& status) {
    if (status.isFatal() || n == 0) return 0;
    if (dacs_ == nullptr || bank_ == nullptr || watcher_ == nullptr || data == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNotLinkedLine);
        return 0;
    }
    std::int32_t timerCode = 0;
    // Started once ahead of the loop, so all n updates draw on the same budget. A negative code
    // from it ends the write before a DAC is touched.
    const tTarvelStatusPushHelper::tSpinTimer timer(timeout, kTimerTimeUnitMilliseconds, 1, &timerCode);
    if (timerCode < 0) {
        kSource.report(status, timerCode, kTimedOutLine);
        return 0;
    }
    expectNextToggle();
    const std::uint32_t count = dacs_->getCount();
    // The offset runs on across updates: with 2 DACs and a stride of 2, the second update begins
    // at offset 4. It advances even past a null DAC, so later codes stay with their channels.
    std::uint64_t offset = 0;
    for (std::uint32_t u = 0; u < n; ++u) {
        for (std::uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
            const std::int16_t code = nAOUpdateData::codeAt(data, offset);
            if (nQXVEXOP100::iAO_DACPrimitive* dac = dacs_->getDAC(i, status)) dac->writeValue(&code, status);
            offset += config_.valueStride;
        }
        bank_->writeBankMask(bankMask_, status);
        watcher_->waitForMask(timer, status);
        std::int32_t elapsedCode = 0;
        // The time is read before the word is checked again below, so an acknowledgement arriving
        // between the two still counts.
        const bool timedOut = timer.isTimeout(&elapsedCode);
        if (elapsedCode == nCode::kClockBackwards && status.getCode() == 0) status.code = nCode::kClockBackwards;
        // u is the index of the failed update and so the number acknowledged before it: a failure
        // at u = 2 answers 2.
        if (status.isFatal()) return u;
        // An acknowledgement that came counts, even when the budget ran out meanwhile.
        if (!watcher_->isExpected() && timedOut) {
            kSource.report(status, nCode::kWaitTimedOut, kTimedOutLine);
            return u;
        }
        // The next update has to toggle the same bits back: after 0x000A under mask 0x000F, the
        // wait is for 0x0005.
        watcher_->expected = static_cast<std::uint16_t>(~watcher_->expected & watcher_->mask);
    }
    return n;
}

std::uint32_t tTarvelAOImmedTransferPrimitive::writeSecond(std::uint32_t, std::uint32_t, const void*, const void*,
                                                           tStatus2& status) {
    if (status.isNotFatal()) kSource.report(status, nCode::kOutputStreamOperationNotSupported, kSecondWriteLine);
    return 0;
}

void tTarvelAOImmedTransferPrimitive::setSettings(const tAOImmedTransferConfig& config, tStatus2& status) {
    if (status.isFatal()) return;
    config_ = config;
    // The next write sends this mask to the bank, but the watcher takes it only in commit, so a
    // commit must follow a change of settings.
    bankMask_ = config.bankMask;
}

void tTarvelAOImmedTransferPrimitive::commit(tStatus2& status) {
    if (status.isFatal()) return;
    if (bank_ == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoBankLine);
        return;
    }
    if (watcher_ == nullptr) {
        nQXVEXORLP100::tTarvel* map = bank_->getRegisterMap(status);
        const std::uint32_t* pushed = bank_->getStatusPushData(status);
        if (status.isFatal()) return;
        watcher_ = new (status) tTarvelStatusPushHelper(map, reinterpret_cast<const std::int32_t*>(pushed), status);
        if (status.isFatal()) {
            // A watcher whose construction failed is not kept: write goes on refusing, and the
            // next commit tries anew.
            delete watcher_;
            watcher_ = nullptr;
            return;
        }
    }
    // The mask must be in place first, since expectNextToggle computes under it.
    watcher_->mask = bankMask_;
    expectNextToggle();
}

void tTarvelAOImmedTransferPrimitive::arm(tStatus2& status) { refuse(status, kArmLine); }
void tTarvelAOImmedTransferPrimitive::start(tStatus2& status) { refuse(status, kStartLine); }
void tTarvelAOImmedTransferPrimitive::stop(tStatus2& status) { refuse(status, kStopLine); }
void tTarvelAOImmedTransferPrimitive::disarm(tStatus2& status) { refuse(status, kDisarmLine); }
void tTarvelAOImmedTransferPrimitive::uncommit(tStatus2&) {}

void tTarvelAOImmedTransferPrimitive::setMultiDACPrimitive(nQXVEXOP100::tMultiAO_DACPrimitive* dacs,
                                                           tStatus2& status) {
    if (status.isNotFatal()) dacs_ = dacs;
}

void tTarvelAOImmedTransferPrimitive::setAOBankPrimitive(nQXVEXOP100::tAOBankPrimitive* bank, tStatus2& status) {
    if (status.isNotFatal()) bank_ = bank;
}

void tTarvelAOImmedTransferPrimitive::setUpdateSource(iAOUpdateSource* source, tStatus2& status) {
    if (status.isNotFatal()) updateSource_ = source;
}

}  // namespace nQXVEXOR100
