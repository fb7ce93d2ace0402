/*
 * Sets a reference voltage through one element of the board services' general PWM array. The
 * element is checked against the array's size before it is touched, then its register is flushed,
 * and the block after it.
 */
#include "source/qxkavp/kdx3/tKDX3GeneralPWMPrimitive.h"

#include "qxquarl/status/statusCodes.h"

#include <iterator>

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tKDX3GeneralPWMPrimitive");
constexpr std::uint32_t kNoMapLine = 27;
constexpr std::uint32_t kElementByte = 0xFF;
constexpr std::uint32_t kSixteenBits = 0xFFFF;

}  // namespace

tKDX3GeneralPWMPrimitive::tKDX3GeneralPWMPrimitive(nQXKDX3100::tBrdServices* map, std::uint32_t index, tStatus2&)
    : map_(map), index_(index) {}

tKDX3GeneralPWMPrimitive::~tKDX3GeneralPWMPrimitive() { map_ = nullptr; }

void tKDX3GeneralPWMPrimitive::setValue(std::uint32_t value, tStatus2& status) {
    if (status.isFatal()) return;
    if (map_ == nullptr || map_->accessor == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoMapLine);
        return;
    }
    // Higher index bits are dropped: 0x101 selects element 1, while 0xFF stays 255 and must pass
    // the size check below.
    const std::uint32_t element = index_ & kElementByte;
    if (element >= std::size(map_->Gen_PWM_i)) {
        // The mark of an element past the array: refused as the map refuses a mark it does not keep.
        const nQXKDX3100::nRegisterMap::tMapSource& source = map_->source();
        nQXKDX3100::nRegisterMap::report(&status, nQXQuarl000::nStatusCode::kOutOfRange, source.inlineFile,
                                         source.markDirtyLine);
        return;
    }
    nQXKDX3100::tBrdServices::tGen_PWM_i& pwm = map_->Gen_PWM_i[element];
    // Values above 16 bits wrap instead of being refused: 0x12345 is stored as 0x2345.
    pwm.setRegister(static_cast<std::uint16_t>(value & kSixteenBits), &status);
    pwm.flush(&status, false);
    // Runs for an unchanged value too, but not once the register write has failed.
    if (!status.isFatal()) map_->accessor->flush();
}

}  // namespace nQXVEXOP100
