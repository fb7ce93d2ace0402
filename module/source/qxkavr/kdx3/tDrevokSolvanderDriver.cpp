/*
 * Puts the Solvander driver in the broker's class registration; construction and destruction add
 * no code of their own.
 */
#include "source/qxkavr/kdx3/tDrevokSolvanderDriver.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tDrevokSolvanderDriver)

namespace nQXVEXOR100 {

tDrevokSolvanderDriver::tDrevokSolvanderDriver() = default;
tDrevokSolvanderDriver::~tDrevokSolvanderDriver() = default;

}  // namespace nQXVEXOR100
