#include "source/qxkavrlp/tPhysicalValue.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXORLP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavrlp/tPhysicalValue");
constexpr std::uint32_t kLineNotAlignable = 121;
constexpr std::uint32_t kLineAboveRange = 129;
constexpr std::uint32_t kLineBelowRange = 137;

enum class tAlignment { kEqual, kUnequal, kNotAlignable, kAboveRange, kBelowRange };

// Scales the mantissa of the larger exponent down to the smaller one in steps of 3, exactly; stops
// as soon as the value leaves 32 bits, since it can only grow from there.
tAlignment align(const tPhysicalValue& a, const tPhysicalValue& b) {
    const std::int32_t difference = std::int32_t{a.exponent} - std::int32_t{b.exponent};
    if (difference % 3 != 0) return tAlignment::kNotAlignable;
    std::int64_t scaled = difference > 0 ? a.mantissa : b.mantissa;
    const std::int64_t other = difference > 0 ? b.mantissa : a.mantissa;
    for (std::int32_t steps = (difference > 0 ? difference : -difference) / 3; steps > 0 && scaled != 0; --steps) {
        scaled *= 1000;
        if (scaled > INT32_MAX) return tAlignment::kAboveRange;
        if (scaled < INT32_MIN) return tAlignment::kBelowRange;
    }
    return scaled == other ? tAlignment::kEqual : tAlignment::kUnequal;
}

template <typename S> bool alignedEqualInto(const tPhysicalValue& a, const tPhysicalValue& b, S& status) {
    switch (align(a, b)) {
    case tAlignment::kEqual: return true;
    case tAlignment::kUnequal: return false;
    case tAlignment::kNotAlignable:
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kLineNotAlignable);
        break;
    case tAlignment::kAboveRange:
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kLineAboveRange);
        break;
    case tAlignment::kBelowRange:
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kLineBelowRange);
        break;
    }
    // Values that cannot be brought to one exponent within 32 bits are not taken as equal.
    return false;
}

}  // namespace

namespace nInternal {

bool alignedEqual(const tPhysicalValue& a, const tPhysicalValue& b, nQXHLOG100::tStatus2& status) {
    return alignedEqualInto(a, b, status);
}

bool alignedEqual(const tPhysicalValue& a, const tPhysicalValue& b, const nQXQuarl000::tStatusRef& status) {
    return alignedEqualInto(a, b, status);
}

}  // namespace nInternal
}  // namespace nQXVEXORLP100
