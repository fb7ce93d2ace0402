/*
 * Registers the Zenk driver with the broker and gives its defaulted constructor and destructor one
 * home.
 */
#include "source/qxkavr/kdx3/tDrevokZenkDriver.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tDrevokZenkDriver)

namespace nQXVEXOR100 {

tDrevokZenkDriver::tDrevokZenkDriver() = default;
tDrevokZenkDriver::~tDrevokZenkDriver() = default;

}  // namespace nQXVEXOR100
