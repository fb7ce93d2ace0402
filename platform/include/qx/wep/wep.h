// Kernel abstraction layer (umbrella header).
#pragma once

#include <qx/wep/wepEvent.h>
#include <qx/wep/wepMemory.h>
#include <qx/wep/wepPageList.h>
#include <qx/wep/wepRuntime.h>
#include <qx/wep/wepSGL.h>
#include <qx/wep/wepSync.h>
#include <qx/wep/wepThread.h>
#include <qx/wep/wepTime.h>
