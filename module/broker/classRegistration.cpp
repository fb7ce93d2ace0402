/*
 * Builds a broker class's registration in its static slot and ties its destruction to the module's
 * exit list; slot.object is non-null only while that registration stands.
 */
#include "broker/classRegistration.h"

#include "qxquarl/status/statusCodes.h"
#include "yqMain/exitList.h"
#include "yqMain/yqMain.h"

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXVUX100 {
namespace {

// Teardown queued for every registered class: unregisters it.
void unregisterBrokerClass(void* argument) {
    auto* slot = static_cast<tRegistrationSlot*>(argument);
    slot->object->~tClassImplementation();
    // Lets a later load register the class again, since the duplicate check refuses a slot that is
    // still set.
    slot->object = nullptr;
}

}  // namespace

void registerBrokerClass(tRegistrationSlot& slot, const char* qualifiedName, tFactory factory,
                         tDeleteFunction deleteFunction, void* const* classID) {
    if (slot.object != nullptr) {  // listed twice: the first registration stands
        reportInitialiserFailure(kClassNameTaken);
        return;
    }
    auto* registration = ::new (slot.storage) tClassImplementation(qualifiedName, factory, deleteFunction, classID);
    std::int32_t code = registration->getRegistrationStatus();
    if (code == 0) {
        slot.object = registration;
        if (registerExitHandler(&unregisterBrokerClass, &slot, moduleExitList()) == 0) return;
        // Cleared because the registration is destroyed below, and a lookup must not get the dead
        // object.
        slot.object = nullptr;
        code = nStatusCode::kOutOfMemory;
    }
    // Placement new in static storage needs an explicit destructor call and no delete.
    registration->~tClassImplementation();
    reportInitialiserFailure(code);
}

}  // namespace nQXVUX100
