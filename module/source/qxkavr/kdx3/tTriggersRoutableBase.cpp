/*
 * Holds the watchdog state that route checks consult: each handler publishes one atomic with a
 * release store, which pairs with the acquire load in isExpired() or guardedLines().
 */
#include "source/qxkavr/kdx3/tTriggersRoutableBase.h"

namespace nQXVEXOR100 {

void tTriggersRoutableBase::onWatchdogExpired(tStatus2& status) {
    if (status.isNotFatal()) expired_.store(1, std::memory_order_release);
}

void tTriggersRoutableBase::onWatchdogExpirationCleared(tStatus2& status) {
    if (status.isNotFatal()) expired_.store(0, std::memory_order_release);
}

void tTriggersRoutableBase::setWatchdogLineMasks(std::uint32_t actionMask, std::uint32_t, tStatus2& status) {
    if (status.isNotFatal()) guardedLines_.store(actionMask, std::memory_order_release);
}

bool tTriggersRoutableBase::isReservedTerminal(std::uint32_t) const { return false; }

}  // namespace nQXVEXOR100
