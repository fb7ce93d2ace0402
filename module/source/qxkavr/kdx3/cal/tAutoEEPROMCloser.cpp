/*
 * The destructor does nothing without a memory, and drops the close result when there is no status
 * to take it.
 */
#include "source/qxkavr/kdx3/cal/tAutoEEPROMCloser.h"

#include "source/qxkavp/kdx3/eeprom/iBaseEEPROM.h"

namespace nQXVEXOP100::nCustomUserInformation {

tAutoEEPROMCloser::~tAutoEEPROMCloser() {
    if (memory_ == nullptr) return;
    nQXHLOG100::tStatus2 closing;
    memory_->close(closing);
    if (status_ != nullptr) status_->assign(closing);
}

}  // namespace nQXVEXOP100::nCustomUserInformation
