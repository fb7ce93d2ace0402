// Hand-written part of the trigger map: the lookups by register-field key, through which the routing
// layer, the watchdog programming and the PFI static-digital code reach single fields.
#include "qxkdx3/tTriggers.gen.h"

#include "qxkdx3/registerFieldKey.h"

#include <iterator>

namespace nQXKDX3100 {

namespace {

// Window offset of every identifier, array elements included.
constexpr std::uint32_t kRegisterOffsets[] = {
    // 0-23: extended PFI output selects
    0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93,
    0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    // 24-27: analog trigger control, FOUT, PFI direction, VORT direction
    0xA0, 0xA2, 0xA4, 0xA6,
    // 28-35: VORT output selects
    0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    // 36-40: PFI filters 0 to 3, star trigger
    0xB0, 0xB2, 0xB4, 0xB6, 0xB8,
    // 41-56: PFI output selects
    0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9,
    // 57-59: DStarC trigger, DUNQ mode, DUNQ direction
    0xCA, 0xCC, 0xCE,
    // 60-67: DUNQ output selects
    0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6,
    // 68-76: DUNQ pin enable, CYA, clock and FOUT2, PLL control, PLL status, PFI DI, PFI DO,
    // watchdog safe state, watchdog mode
    0xD7, 0xD8, 0xDA, 0xDC, 0xDC, 0xE0, 0xE0, 0xE2, 0xE4,
    // 77-84: internal trigger A output selects
    0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    // 85-92: internal trigger B output selects
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7,
    // 93-100: internal trigger filters, filter settings, CYA lock count, Sync100 repeat count
    0xF8, 0xFA, 0xFC, 0xFE, 0x100, 0x102, 0x104, 0x106,
};
static_assert(std::size(kRegisterOffsets) == tTriggers::kRegisterCount);

constexpr std::uint32_t kGetRegisterLine = 120;
constexpr std::uint32_t kGetRegisterOffsetLine = 125;

}  // namespace

tTriggers::tRegister* tTriggers::getRegister(tId key, ::nQXHLOG100::tStatus2* status) const {
    if (nRegisterMap::holdsError(status)) return nullptr;
    const std::uint32_t id = nRegisterMap::keyRegisterId(key);
    if (id >= kRegisterCount) {
        nRegisterMap::report(status, nRegisterMap::kUndefined, source().inlineFile, kGetRegisterLine);
        return nullptr;
    }
    return reg[id];
}

std::uint32_t tTriggers::getRegisterOffset(tId key, ::nQXHLOG100::tStatus2* status) const {
    if (nRegisterMap::holdsError(status)) return nRegisterMap::kErrorValue;
    const std::uint32_t id = nRegisterMap::keyRegisterId(key);
    if (id >= kRegisterCount) {
        nRegisterMap::report(status, nRegisterMap::kUndefined, source().inlineFile, kGetRegisterOffsetLine);
        return nRegisterMap::kErrorValue;
    }
    return kRegisterOffsets[id];
}

}  // namespace nQXKDX3100
