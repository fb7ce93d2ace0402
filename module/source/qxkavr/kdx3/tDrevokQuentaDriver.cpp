/*
 * Makes the Quenta driver known to the broker and holds its defaulted constructor and destructor.
 */
#include "source/qxkavr/kdx3/tDrevokQuentaDriver.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tDrevokQuentaDriver)

namespace nQXVEXOR100 {

tDrevokQuentaDriver::tDrevokQuentaDriver() = default;
tDrevokQuentaDriver::~tDrevokQuentaDriver() = default;

}  // namespace nQXVEXOR100
