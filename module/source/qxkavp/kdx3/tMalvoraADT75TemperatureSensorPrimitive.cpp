/*
 * Reads a board temperature by running one conversion through the FPGA's map and handing out the
 * low twelve bits of the result. The arguments and the map are checked first, so a refused call
 * starts no conversion.
 */
#include "source/qxkavp/kdx3/tMalvoraADT75TemperatureSensorPrimitive.h"

#include "source/qxkavp/kdx3/fpgaTemperatureConversion.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tMalvoraADT75TemperatureSensorPrimitive");
constexpr std::uint32_t kNullValueLine = 27;
constexpr std::uint32_t kChannelLine = 31;
constexpr std::uint32_t kNoMapLine = 35;
constexpr std::uint32_t kTimeoutLine = 41;
// Keeps twelve bits without sign extension: a word of 0x1ABC comes out as 0xABC, and results lie
// between 0 and 4095.
constexpr std::uint32_t kTwelveBits = 0xFFF;

}  // namespace

tMalvoraADT75TemperatureSensorPrimitive::tMalvoraADT75TemperatureSensorPrimitive(nQXVEXORLP100::tMalvora* map)
    : map_(map) {}

tMalvoraADT75TemperatureSensorPrimitive::~tMalvoraADT75TemperatureSensorPrimitive() { map_ = nullptr; }

bool tMalvoraADT75TemperatureSensorPrimitive::read(std::int32_t* value, std::uint32_t channel, tStatus2& status) {
    if (status.isFatal()) return false;
    if (value == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kNullValueLine);
        return false;
    }
    if (channel != kChannel) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kChannelLine);
        return false;
    }
    // Must precede the conversion, which dereferences map_.
    if (map_ == nullptr || map_->accessor == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoMapLine);
        return false;
    }
    std::uint32_t word = 0;
    // The word is local, so a conversion that fails leaves the caller's value as it was.
    if (!nFpgaTemperature::read(*map_, kSource, kTimeoutLine, word, status)) return false;
    *value = static_cast<std::int32_t>(word & kTwelveBits);
    return true;
}

}  // namespace nQXVEXOP100
