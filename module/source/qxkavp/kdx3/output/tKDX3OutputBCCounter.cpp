/*
 * Programs an output engine's buffer counter through the out-timer helper and relays its
 * terminal-count interrupt to one handler. setSettings has to come before load, which reads the
 * buffer count through the stored pointer and puts the resolver into the interrupt record. The
 * dispatcher then calls the resolver, which passes its count, flag and handler to the calling side
 * through atomics. Installing the resolver and enabling the interrupt are separate steps, each
 * with its own flag.
 */
#include "source/qxkavp/kdx3/output/tKDX3OutputBCCounter.h"

#include "qxkdx3/helperSequences.h"
#include "source/qxkavp/kdx3/output/outputSourceSteps.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/output/tKDX3OutputBCCounter");
constexpr std::uint32_t kNoRecordLine = 40;

constexpr std::uint32_t kTerminalCountSource = 10;
constexpr std::uint32_t kLoadStrobe = 0x200000;

}  // namespace

// Flag and count change before the handler runs, so a handler that asks for the count sees this
// event included: the third one since prepareStart finds 3. The handler is loaded once, so a
// clearHandler between test and call cannot leave a null pointer here.
std::uint32_t tKDX3OutputBCCounter::tKDX3OutputBC_TCResolver::handlePrimary() {
    terminalFlag.store(1);
    terminalCount.store(terminalCount.load() + 1);
    iOutputBC_TCHandler* const current = handler.load();
    return current != nullptr ? current->handlePrimary() : 1;
}

void tKDX3OutputBCCounter::tKDX3OutputBC_TCResolver::handleSecondary() {
    if (iOutputBC_TCHandler* const current = handler.load()) current->handleSecondary();
}

tKDX3OutputBCCounter::tKDX3OutputBCCounter(nQXKDX3100::tKDX3OutTimerHelper* helper,
                                           nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher)
    : helper_(helper), dispatcher_(dispatcher), settings_(nullptr), installed_(0), enabled_(0) {
    resolver_.dispatcher = dispatcher;
}

tKDX3OutputBCCounter::~tKDX3OutputBCCounter() {
    tStatus2 local;
    removeResolver(local);
}

nQXKDX3100::tKDX3OutTimerInterruptDispatcher::tData* tKDX3OutputBCCounter::record() const {
    return dispatcher_ != nullptr ? dispatcher_->getInterruptData(kTerminalCountSource) : nullptr;
}

void tKDX3OutputBCCounter::setSettings(nQXVEXOR100::tOutputTimingControllerConfig* settings, tStatus2& status) {
    if (!status.isFatal()) settings_ = settings;
}

void tKDX3OutputBCCounter::load(tStatus2& status) {
    if (status.isFatal()) return;
    helper_->loadBC(settings_->bufferCount, status);
    // The count is loaded on each call, the resolver installed once. A failed install leaves
    // installed_ at 0, so the next load tries again.
    if (status.isFatal() || installed_ != 0) return;
    auto* const data = record();
    if (data == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoRecordLine);
        return;
    }
    data->installHandlers(&resolver_, &resolver_, &status);
    if (!status.isFatal()) installed_ = 1;
}

void tKDX3OutputBCCounter::strobeLoad(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tOutTimer& timer = *helper_->timer;
    timer.Command_1_Register.writeRegister(kLoadStrobe, &status);
    flushBlock(timer.accessor, &status);
}

void tKDX3OutputBCCounter::prepareStart(tStatus2& status) {
    if (status.isFatal()) return;
    resolver_.terminalCount.store(0);
    resolver_.terminalFlag.store(0);
    helper_->armBC = 1;
}

std::uint32_t tKDX3OutputBCCounter::readSave(tStatus2& status) {
    if (status.isFatal()) return 0;
    auto& save = helper_->timer->BC_Save_Register;
    save.refresh(&status);
    // A 0 can also be the register's real value; the status tells the two apart.
    return status.isFatal() ? 0 : save.shadow;
}

void tKDX3OutputBCCounter::setHandler(iOutputBC_TCHandler* handler, tStatus2& status) {
    if (!status.isFatal()) resolver_.handler.store(handler);
}

void tKDX3OutputBCCounter::clearHandler(tStatus2& status) {
    if (!status.isFatal()) resolver_.handler.store(nullptr);
}

void tKDX3OutputBCCounter::removeResolver(tStatus2& status) {
    if (status.isFatal() || installed_ == 0) return;
    auto* const data = record();
    if (data != nullptr) data->clearHandlers(&resolver_, &resolver_, &status);
    // A failed removal keeps installed_ set, so a later call, at the latest the destructor's,
    // tries again.
    if (!status.isFatal()) installed_ = 0;
}

void tKDX3OutputBCCounter::enableInterrupt(tStatus2& status) {
    // The false leaves the record's own counts running; the update count relies on the resolver's
    // terminalCount, which prepareStart zeroes.
    nOutputSourceSteps::enable(record(), enabled_, false, kSource, kNoRecordLine, status);
}

void tKDX3OutputBCCounter::disableInterrupt(tStatus2& status) {
    nOutputSourceSteps::disable(record(), enabled_, kSource, kNoRecordLine, status);
}

}  // namespace nQXVEXOP100
