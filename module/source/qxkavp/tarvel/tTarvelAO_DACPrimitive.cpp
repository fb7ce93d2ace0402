#include "source/qxkavp/tarvel/tTarvelAO_DACPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

#include <iterator>

namespace nQXVEXOP100 {

namespace nCode = nQXQuarl000::nStatusCode;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/tarvel/tTarvelAO_DACPrimitive");
constexpr std::uint32_t kAllocationLine = 22;
constexpr std::uint32_t kNoMapLine = 44;
constexpr std::uint32_t kBadChannelLine = 48;

}  // namespace

void* tTarvelAO_DACPrimitive::operator new(std::size_t size, tStatus2& status) noexcept {
    if (status.isFatal()) return nullptr;
    void* const memory = _memNewUsingCRT(size, 4, nullptr);
    if (memory == nullptr) kSource.report(status, nCode::kOutOfMemory, kAllocationLine);
    return memory;
}

void tTarvelAO_DACPrimitive::operator delete(void* memory) noexcept { _memDelete(memory); }

tTarvelAO_DACPrimitive::tTarvelAO_DACPrimitive(nQXVEXORLP100::tTarvel* map, std::uint32_t channel,
                                               std::int16_t calibrationWord, tStatus2& status)
    : map_(map), channel_(channel), settings_() {
    if (status.isFatal()) return;
    if (map_ == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoMapLine);
        return;
    }
    if (channel_ >= std::size(map_->AO_Direct_Data_t)) {
        kSource.report(status, nCode::kInvalidArgument, kBadChannelLine);
        return;
    }
    writeValue(&calibrationWord, status);
}

void tTarvelAO_DACPrimitive::setSettings(const nQXVEXOR100::tAO_DACConfig&, tStatus2&) {}
void tTarvelAO_DACPrimitive::commit(tStatus2&) {}
void tTarvelAO_DACPrimitive::arm(tStatus2&) {}
void tTarvelAO_DACPrimitive::start(tStatus2&) {}
void tTarvelAO_DACPrimitive::stop(tStatus2&) {}
void tTarvelAO_DACPrimitive::disarm(tStatus2&) {}
void tTarvelAO_DACPrimitive::uncommit(tStatus2&) {}
void tTarvelAO_DACPrimitive::cancel(tStatus2&) {}
void tTarvelAO_DACPrimitive::setRefGround(std::uint32_t, tStatus2&) {}

std::uint32_t tTarvelAO_DACPrimitive::writeValue(const std::int16_t* code, tStatus2& status) {
    if (status.isFatal() || code == nullptr) return 0;
    if (map_ == nullptr || channel_ >= std::size(map_->AO_Direct_Data_t)) return 0;
    map_->AO_Direct_Data_t[channel_].writeRegister(static_cast<std::uint32_t>(std::int32_t{*code}), &status);
    return status.isFatal() ? 0 : 1;
}

}  // namespace nQXVEXOP100
