// The settings of memory-mapped analog output; registered and carried, read by nothing here.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"
#include "source/qxkavr/settings/tAORefactorMemoryMappedConfig.h"

namespace nQXVEXOR100 {

class tAORefactorMemoryMappedSettings : public nQXVEN100::tPrimitiveSettings {
    QX_GENERATED_SETTINGS(tAORefactorMemoryMappedSettings, &tAORefactorMemoryMappedSettings::config)

    tAORefactorMemoryMappedConfig config;
};

}  // namespace nQXVEXOR100
