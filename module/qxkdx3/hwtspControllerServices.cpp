/*
 * Reduces two counts to a divisor by repeated remainders, and turns a DMA map's segments into a
 * looped chain; both public loaders forward to one template, so either kind of map goes through
 * the same steps.
 */
#include "qxkdx3/hwtspControllerServices.h"

#include "qxadub/protons/status/tStatus.h"

namespace nQXVEXOP100 {

std::uint32_t greatestCommonDivisor(std::uint32_t a, std::uint32_t b) {
    if (b >= a || b == 0) return a;
    // For 12 and 8 the pairs run (12, 8), (8, 4), (4, 0), and 4 is returned.
    while (b != 0) {
        const std::uint32_t remainder = a % b;
        a = b;
        b = remainder;
    }
    return a;
}

namespace {

template <class tMap>
void loadInto(nQXVEXOR100::nQXADUB000::tDREVOKSGL& list, tMap& map, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // The list's calls report in this status type, not in tStatus2, so their outcome reaches the
    // caller only through the closing conversion.
    nQXVEXOR100::nQXADUBS100::tStatus local;
    map.resetSGLIterator();
    list.appendSegments(map, local);
    list.finalizeLoop(local);
    nQXVEXOR100::nQXADUBS100::convertToStatus2(local, status);
}

}  // namespace

void loadScatterGatherList(nQXVEXOR100::nQXADUB000::tDREVOKSGL& list, nQXVEXOR100::nQXADUB000::tDMAMapCore& map,
                           nQXHLOG100::tStatus2& status) {
    loadInto(list, map, status);
}

void loadScatterGatherList(nQXVEXOR100::nQXADUB000::tDREVOKSGL& list, nQXVEXOR100::nQXADUB000::tDirectDMAMap& map,
                           nQXHLOG100::tStatus2& status) {
    loadInto(list, map, status);
}

}  // namespace nQXVEXOP100
