/*
 * Ties the reserver of the device's EEPROM pool to the supervisor's states. initialize gives the
 * reserver its owner and identifier, so it has to run before reserve, which takes the resource and
 * passes it to the base; unreserve undoes both.
 */
#include "source/qxkavr/eeprom/tEEPROMSupervisor.h"

#include "broker/classRegistration.h"
#include "qxlowt/tReservationScope.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tEEPROMSupervisor)

namespace nQXVEXOR100 {

using nQXHLOG100::tStatus2;

tEEPROMSupervisor::tEEPROMSupervisor() : tBaseEEPROMSupervisor(), reserver_() {}

void tEEPROMSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                                   tStatus2& status) {
    if (status.isFatal()) return;
    reserver_.setOwner(owner);
    if (status.isNotFatal()) reserver_.setIdentifier(&getIdentifier());
    tBaseEEPROMSupervisor::initialize(settings, owner, status);
}

void tEEPROMSupervisor::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    // Closing the scope gives the reservation back when the status holds an error then.
    nQXLOWT100::tReservationScope scope(&reserver_, status, false);
    if (status.isFatal()) return;
    setPrimitive(reserver_.getPrimitive());
    setState(kStateResourcesUnlinked);
}

void tEEPROMSupervisor::unreserve(tStatus2& status) {
    if (status.isFatal()) return;
    // The base loses the pointer before the pool gets the resource back.
    setPrimitive(nullptr);
    // A fresh status lets the release run and report on its own; the state changes even when it
    // fails.
    tStatus2 local;
    reserver_.releaseResource(local);
    status.assign(local);
    setState(kStateLinked);
}

}  // namespace nQXVEXOR100
