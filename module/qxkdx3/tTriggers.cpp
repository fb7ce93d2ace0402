// Hand-written part of the trigger map: the lookups by register-field key, through which the routing
// layer, the watchdog programming and the PFI static-digital code reach single fields.
#include "qxkdx3/tTriggers.gen.h"

#include "qxkdx3/registerFieldKey.h"
#include "qxquarl/status/statusCodes.h"

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXKDX3100 {

namespace {

constexpr std::uint32_t kGetRegisterLine = 120;
constexpr std::uint32_t kGetRegisterOffsetLine = 125;

}  // namespace

tTriggers::tRegister* tTriggers::getRegister(tId key, ::nQXHLOG100::tStatus2* status) const {
    if (nRegisterMap::holdsError(status)) return nullptr;
    const std::uint32_t id = nRegisterMap::keyRegisterId(key);
    if (id >= kRegisterCount) {
        nRegisterMap::report(status, nStatusCode::kOutOfRange, source().inlineFile, kGetRegisterLine);
        return nullptr;
    }
    return reg[id];
}

std::uint32_t tTriggers::getRegisterOffset(tId key, ::nQXHLOG100::tStatus2* status) const {
    if (nRegisterMap::holdsError(status)) return nRegisterMap::kErrorValue;
    const std::uint32_t id = nRegisterMap::keyRegisterId(key);
    if (id >= kRegisterCount) {
        nRegisterMap::report(status, nStatusCode::kOutOfRange, source().inlineFile, kGetRegisterOffsetLine);
        return nRegisterMap::kErrorValue;
    }
    return kRegisterOffsets[id];
}

}  // namespace nQXKDX3100
