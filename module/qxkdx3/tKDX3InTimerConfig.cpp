/*
 * Sets an input timer's defaults: SI, SI2 and the divider load stay off, while scMode 2 makes
 * applyConfiguration set Mode_1 bit 17 and leave SC_Load_B alone.
 */
#include "qxkdx3/tKDX3InTimerConfig.h"

namespace nQXKDX3100 {

tKDX3InTimerConfig::tKDX3InTimerConfig()
    : si2CountA(0), si2CountB(0), divCount(1), ownerWord3(0), ownerWord4(0), divEnable(0), mode2Bit7(1), siEnable(0),
      si2Enable(0), scCountA(0), mode1Bit16Clear(0), siCountA(0), siCountB(0), mode1Select(0), mode1Bit20(0),
      mode2Bit27(0), scCountB(0), mode2Select(0), mode2Bit18(0), mode2Bit17(1), mode2Bit19(0), mode1Bit14(0),
      scMode(2) {}

tKDX3InTimerConfig::~tKDX3InTimerConfig() = default;

}  // namespace nQXKDX3100
