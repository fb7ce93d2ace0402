// Fixture of the settings tests: the module loaded as the kernel loads it (every settings class
// registered, the kind names built), unloaded again at the end with nothing left behind.
#pragma once

#include "support/tLoadedModuleTest.h"

namespace qxtest {

class tSettingsTest : public tLoadedModuleTest {};

}  // namespace qxtest
