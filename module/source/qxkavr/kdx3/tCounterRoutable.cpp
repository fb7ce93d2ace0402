/*
 * Passes a counter route straight to writeRoutedField, adding only the report source and line that
 * identify this block's errors.
 */
#include "source/qxkavr/kdx3/tCounterRoutable.h"


namespace nQXVEXOR100 {

namespace {
constexpr nQXQuarl000::tReportSource kMapSource("qxkdx3/tCounter");
constexpr std::uint32_t kNoRegisterLine = 321;
}  // namespace

void tCounterRoutable::connect(std::uint32_t code, std::uint32_t source, tStatus2& status) {
    writeRoutedField(code, source, status, kMapSource, kNoRegisterLine);
}

}  // namespace nQXVEXOR100
