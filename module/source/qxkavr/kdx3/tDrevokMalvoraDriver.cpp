/*
 * Registers the Malvora driver class with the broker and defaults its constructor and destructor
 * out of line.
 */
#include "source/qxkavr/kdx3/tDrevokMalvoraDriver.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tDrevokMalvoraDriver)

namespace nQXVEXOR100 {

tDrevokMalvoraDriver::tDrevokMalvoraDriver() = default;
tDrevokMalvoraDriver::~tDrevokMalvoraDriver() = default;

}  // namespace nQXVEXOR100
