/*
 * Writes the digital-output mode and ties the trigger-select groups and the output timer's helper
 * to one block map.
 */
#include "qxkdx3/tKDX3DOHelper.h"

#include "qxkdx3/outputTriggerGroups.h"

namespace nQXKDX3100 {

using namespace nHelperSequence;

tKDX3DOHelper::tKDX3DOHelper(tDO* doMap) : tKDX3TriggerSelectGroups(doMap), outTimer(&doMap->OutTimer) {}

void tKDX3DOHelper::reset(nQXHLOG100::tStatus2&) {}

void tKDX3DOHelper::programDOMode(std::uint32_t value, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // Bits above the low two are dropped: 6 is stored as 2.
    map->DO_Mode_Register.setSampleWidth(value & 3, &status);
    map->DO_Mode_Register.flush(&status, false);
    flushBlock(map->accessor, &status);
}

}  // namespace nQXKDX3100
