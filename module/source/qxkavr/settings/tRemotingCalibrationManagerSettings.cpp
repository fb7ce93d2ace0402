/*
 * Registers the remoting calibration manager settings class with the broker.
 */
#include "source/qxkavr/settings/tRemotingCalibrationManagerSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tRemotingCalibrationManagerSettings)
