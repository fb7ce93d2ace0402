// The settings of an analog-input scanning front end: the channel list the primitive is configured
// with, and the parameters of its supervisor.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tAIScanningFrontEndConfigList.h"
#include "source/qxkavr/settings/tAIScanningFrontEndParams.h"

namespace nQXVEXOR100 {

class tAIScanningFrontEndSettings : public nQXVEN100::tPrimitiveSettings {
    QX_GENERATED_SETTINGS(tAIScanningFrontEndSettings, &tAIScanningFrontEndSettings::channelList,
                          &tAIScanningFrontEndSettings::params)

    tAIScanningFrontEndConfigList channelList;
    tAIScanningFrontEndParams params;
};

}  // namespace nQXVEXOR100
