// Kernel abstraction layer (umbrella header).
#pragma once

#include <qx/wep/wepMemory.h>
#include <qx/wep/wepSync.h>
