/*
 * Broker registration for the Tarvel driver, plus its constructor and destructor, both defaulted
 * out of line.
 */
#include "source/qxkavr/kdx3/tDrevokTarvelDriver.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tDrevokTarvelDriver)

namespace nQXVEXOR100 {

tDrevokTarvelDriver::tDrevokTarvelDriver() = default;
tDrevokTarvelDriver::~tDrevokTarvelDriver() = default;

}  // namespace nQXVEXOR100
