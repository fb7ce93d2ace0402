// Front-end capabilities of a catalog row's analog input: what the scanning front end reads (the
// differential flag, the pair offset of a differential partner, four settling delays) and the table
// that turns an input range into its register codes. Constant catalog data, without virtual operations.
#pragma once

#include "qxquarl/status/tStatusRef.h"
#include "source/qxkavrlp/tPhysicalValue.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXORLP100 {

struct tAIFrontEndCaps {
    // The record the second member points to: its fourth word is the offset from a channel to its
    // differential partner (8 in every row that sets the differential flag).
    struct tPairCaps {
        std::int32_t words[3];  // not read
        std::int32_t pairOffset;
    };
    // One row of the range-code table; the table ends with a row whose range is null.
    struct tRangeCode {
        const tInterval* range;
        std::uint16_t rangeCode;   // the gain code
        std::uint16_t secondCode;  // the range flag (0 in every row)
    };
    struct tRangeSet {
        const tInterval* const* ranges;  // null-terminated list of the input ranges
        const tRangeCode* codes;
    };
    // Settling delays 0 to 3 of the FPGA front ends, in time-unit code 2.
    using tSettlingDelays = std::uint32_t[4];

    // The first word's first byte is the differential flag; the other three bytes are not read.
    std::uint8_t differential;
    std::uint8_t reserved[3];
    const tPairCaps* pair;                  // null where the flag is clear
    const tSettlingDelays* settlingDelays;  // null in some rows
    std::uint32_t words[2];                 // not read
    const tRangeSet* rangeSet;

    // Writes the two codes of the first table row whose range equals *range (tInterval equality:
    // same units, values equal after exponent alignment). Returns at once on an error status. A null
    // range, or a null output, reports -223749; no equal row (or no table) reports -50150 and leaves
    // both outputs untouched. Alignment failures of a comparison are reported into the status and the
    // walk goes on, comparing as tInterval::equal does under an error.
    void getRangeCodes(const tInterval* range, std::uint16_t* rangeCode, std::uint16_t* secondCode,
                       const nQXQuarl000::tStatusRef& status) const;
    // The first range of the range list that equals *range (tInterval equality, as above). Null at
    // once on an error status; a null range reports -223749; no equal range (or no list) reports
    // -50150. Not called by the system.
    const tInterval* findRange(const tInterval* range, const nQXQuarl000::tStatusRef& status) const;
};

static_assert(offsetof(tAIFrontEndCaps, differential) == 0, "the differential flag is the first byte");
static_assert(offsetof(tAIFrontEndCaps::tPairCaps, pairOffset) == 12, "the pair offset is the fourth word");

}  // namespace nQXVEXORLP100
