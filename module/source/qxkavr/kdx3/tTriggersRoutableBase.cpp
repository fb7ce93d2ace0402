#include "source/qxkavr/kdx3/tTriggersRoutableBase.h"

namespace nQXVEXOR100 {

void tTriggersRoutableBase::onWatchdogExpired(tStatus2& status) {
    if (status.isNotFatal()) expired_ = 1;
}

void tTriggersRoutableBase::onWatchdogExpirationCleared(tStatus2& status) {
    if (status.isNotFatal()) expired_ = 0;
}

void tTriggersRoutableBase::setWatchdogLineMasks(std::uint32_t actionMask, std::uint32_t, tStatus2& status) {
    if (status.isNotFatal()) guardedLines_ = actionMask;
}

bool tTriggersRoutableBase::isReservedTerminal(std::uint32_t) const { return false; }

}  // namespace nQXVEXOR100
