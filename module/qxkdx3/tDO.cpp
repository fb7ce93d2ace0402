// Hand-written part of the digital-output map: a field reached through a register-field key, and the
// keys of the watchdog mode fields, one per line.
#include "qxkdx3/tDO.gen.h"

#include "qxkdx3/registerFieldKey.h"
#include "qxquarl/status/statusCodes.h"

#include <array>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXKDX3100 {

namespace {
constexpr std::uint32_t kSetFieldByKeyLine = 130;

// Line n (0-15) is field n + 1 of ModeSelect1; line n (16-31) is field n - 15 of ModeSelect2.
constexpr std::uint32_t watchdogModeKey(std::uint32_t line) {
    return line < 16 ? nRegisterMap::makeFieldKey(tDO::kDO_WDT_ModeSelect1_Register, line + 1)
                     : nRegisterMap::makeFieldKey(tDO::kDO_WDT_ModeSelect2_Register, line - 15);
}
}  // namespace

constinit const std::array<std::uint32_t, 32> tDO::kWatchdogModeKeys = [] {
    std::array<std::uint32_t, 32> keys{};
    for (std::uint32_t line = 0; line < keys.size(); ++line) keys[line] = watchdogModeKey(line);
    return keys;
}();

// Stores the value into the keyed field's shadow (setField, with its checks); nothing is flushed.
void tDO::setFieldByKey(tId key, std::uint32_t value, ::nQXHLOG100::tStatus2* status) {
    if (nRegisterMap::holdsError(status)) return;
    const std::uint32_t id = nRegisterMap::keyRegisterId(key);
    if (id >= kRegisterCount || reg[id] == nullptr) {
        nRegisterMap::report(status, nStatusCode::kOutOfRange, source().file, kSetFieldByKeyLine);
        return;
    }
    reg[id]->setField(nRegisterMap::keyFieldId(key), value, status);
}

}  // namespace nQXKDX3100
