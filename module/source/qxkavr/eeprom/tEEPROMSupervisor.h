// The EEPROM supervisor the framework creates: it reserves the board's calibration storage from the
// device's "tEEPROM" pool, whose strategy grants one holder at a time, and hands the facade to the
// base, whose commands then work on it; unreserve takes it back and releases the pool.
#pragma once

#include "broker/brokerClass.h"
#include "qxlowt/tSingularReserver.h"
#include "source/qxkavr/eeprom/tBaseEEPROMSupervisor.h"
#include "source/qxkavr/pools/tEEPROMResourcePool.h"

namespace nQXVEXOR100 {

class tEEPROMSupervisor : public tBaseEEPROMSupervisor {
    QX_BROKER_CLASS(tEEPROMSupervisor, tBaseEEPROMSupervisor)

public:
    using tPool = tEEPROMResourcePool<nQXVEXOP100::tEEPROM*>;

    tEEPROMSupervisor();
    // Gives nothing back: unreserve comes first.
    ~tEEPROMSupervisor() override = default;

    // Prepares the reserver, then the base's initialize.
    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    nQXHLOG100::tStatus2& status) override;
    // State 3 with the facade handed over; a refused or unusable reservation keeps nothing.
    void reserve(nQXHLOG100::tStatus2& status) override;
    // Always ends with no facade and state 2; a failed release reaches the status.
    void unreserve(nQXHLOG100::tStatus2& status) override;

private:
    nQXLOWT100::tSingularReserver<nQXVEXOP100::tEEPROM, tPool> reserver_;
};

}  // namespace nQXVEXOR100
