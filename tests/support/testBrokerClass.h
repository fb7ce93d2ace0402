// Broker classes a test registers itself, under a name of its choosing, as the module's initialisers
// register theirs: each registration pushes its teardown onto the module exit list, so the test runs
// that list (runExitList(moduleExitList())) when it is done with them.
#pragma once

#include "broker/brokerClass.h"
#include "broker/classRegistration.h"
#include "yqMain/exitList.h"

namespace qxtest {

// A concrete broker class T (with QX_BROKER_CLASS) created by its default constructor.
template <class T> void registerTestBrokerClass(const char* name) {
    nQXVUX100::registerBrokerClass(T::___registration, name, &nQXVUX100::newBrokerObject<T>,
                                   &nQXVUX100::deleteBrokerObject, &T::___classID);
}

}  // namespace qxtest
