/*
 * Feeds the update counts from the shared settings to the out-timer helper and reads the counter's
 * save register back.
 */
#include "source/qxkavp/kdx3/output/tKDX3OutputUCCounter.h"

namespace nQXVEXOP100 {

tKDX3OutputUCCounter::tKDX3OutputUCCounter(nQXKDX3100::tKDX3OutTimerHelper* helper)
    : helper_(helper), settings_(nullptr) {}

void tKDX3OutputUCCounter::setSettings(nQXVEXOR100::tOutputTimingControllerConfig* settings, tStatus2& status) {
    if (!status.isFatal()) settings_ = settings;
}

void tKDX3OutputUCCounter::load(tStatus2& status) {
    if (status.isFatal()) return;
    // The settings are read through the kept pointer at each load, so setSettings must have
    // supplied them first.
    helper_->loadUC(settings_->updateCount, settings_->secondUpdateCount, status);
}

void tKDX3OutputUCCounter::reload(tStatus2& status) {
    if (!status.isFatal()) helper_->reloadUC(status);
}

std::uint32_t tKDX3OutputUCCounter::readSave(tStatus2& status) {
    if (status.isFatal()) return 0;
    auto& save = helper_->timer->UC_Save_Register;
    save.refresh(&status);
    // A failed refresh also yields 0, so callers must check the status before trusting a zero.
    return status.isFatal() ? 0 : save.shadow;
}

void tKDX3OutputUCCounter::arm(tStatus2& status) {
    if (!status.isFatal()) helper_->armUC = 1;
}

}  // namespace nQXVEXOP100
