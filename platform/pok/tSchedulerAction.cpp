/*
 * Records the event count and argument of the latest call, and counts calls, armings and
 * disarmings; a null eventCount is recorded as 0.
 */
#include <qx/pok/iSchedulerAction.h>

namespace nQXPOK100 {

void tSchedulerAction::call(std::uint64_t* eventCount, std::int32_t argument) {
    lastEventCount_.store(eventCount != nullptr ? *eventCount : 0);
    lastArgument_.store(argument);
    events_.fetch_add(1);
}

void tSchedulerAction::onArmed() { armed_.fetch_add(1); }

void tSchedulerAction::onDisarmed() { disarmed_.fetch_add(1); }

}  // namespace nQXPOK100
