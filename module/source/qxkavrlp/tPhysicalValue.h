// The exact decimal quantity in which ranges and limits are given: mantissa times ten to the
// exponent, tagged with an opaque unit code. Values are compared, copied and streamed; nothing
// converts units or computes with them beyond the alignment inside the comparison.
#pragma once

#include "qxquarl/status/tStatus2.h"
#include "qxquarl/status/tStatusBranch.h"
#include "qxquarl/status/tStatusRef.h"

#include <cstdint>

namespace nQXVEXORLP100 {

struct tPhysicalValue {
    std::int32_t mantissa;
    std::int16_t exponent;
    std::uint16_t unit;  // compared bit for bit; streamed as a signed 16-bit value

    // Equal units and equal values. While the status holds no error, the value with the larger
    // exponent is scaled by 1000 per step of 3; exponents that cannot be aligned, and an aligned
    // mantissa outside 32 bits, report -50150 and compare unequal. Under an error already in the
    // status the stored mantissas are compared without alignment. S is tStatus2 or tStatusRef.
    template <typename S> static bool equal(const tPhysicalValue& a, const tPhysicalValue& b, S& status);

    // Reads mantissa (signed 32-bit), exponent and unit (signed 16-bit each) from the source, each
    // read on a branch of the caller's status; all three reads are issued, and each member takes
    // what its read returned. Nothing happens when the status holds an error.
    template <typename tSource, typename S> void readExternal(tSource& source, S& status);
};
static_assert(sizeof(tPhysicalValue) == 8, "a physical value is 8 bytes");

struct tInterval {
    tPhysicalValue low;
    tPhysicalValue high;

    // Null on either side is unequal, without touching the status; the upper bounds are compared
    // only when the lower bounds are equal.
    template <typename S> static bool equal(const tInterval* a, const tInterval* b, S& status);
};
static_assert(sizeof(tInterval) == 16, "an interval is 16 bytes");

namespace nInternal {

// The code of a status of any kind the operations take.
inline std::int32_t codeOf(const int& code) { return code; }
template <typename S> std::int32_t codeOf(const S& status) { return status.getCode(); }

// The comparison once the units are equal and the status holds no error.
bool alignedEqual(const tPhysicalValue& a, const tPhysicalValue& b, nQXHLOG100::tStatus2& status);
bool alignedEqual(const tPhysicalValue& a, const tPhysicalValue& b, const nQXQuarl000::tStatusRef& status);

}  // namespace nInternal

template <typename S> bool tPhysicalValue::equal(const tPhysicalValue& a, const tPhysicalValue& b, S& status) {
    if (a.unit != b.unit) return false;
    if (nInternal::codeOf(status) < 0) return a.mantissa == b.mantissa;
    return nInternal::alignedEqual(a, b, status);
}

template <typename S> bool tInterval::equal(const tInterval* a, const tInterval* b, S& status) {
    if (a == nullptr || b == nullptr) return false;
    if (!tPhysicalValue::equal(a->low, b->low, status)) return false;
    return tPhysicalValue::equal(a->high, b->high, status);
}

template <typename tSource, typename S> void tPhysicalValue::readExternal(tSource& source, S& status) {
    if (nInternal::codeOf(status) < 0) return;
    const nQXQuarl000::tStatusRef parent(status);
    {
        nQXQuarl000::tStatusBranch<int> branch(parent);
        mantissa = source.readI32(branch.getStatus());
    }
    {
        nQXQuarl000::tStatusBranch<int> branch(parent);
        exponent = source.readI16(branch.getStatus());
    }
    {
        nQXQuarl000::tStatusBranch<int> branch(parent);
        unit = static_cast<std::uint16_t>(source.readI16(branch.getStatus()));
    }
}

}  // namespace nQXVEXORLP100
