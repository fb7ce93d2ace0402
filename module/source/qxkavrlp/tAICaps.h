// Analog-input capabilities of a catalog row. Constant catalog data, without virtual operations.
#pragma once

#include "qxkavrlp/tAIFrontEndCaps.h"
#include "source/qxkavrlp/tAnalogTriggerCaps.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXORLP100 {

struct tAICaps {
    // The pair the second member points to: the converter record and the front-end capabilities.
    struct tFrontEndPair {
        const void* adcCaps;  // not read
        const tAIFrontEndCaps* frontEnd;
    };
    // Class names of the supervisors, primitive factories and timing experts of the model's analog
    // input; only the entry at kFrontEndClassName is read: the scanning front end's class, created by
    // name on Zenk and Tarvel boards (empty on the FPGA families, which build their front end directly).
    static constexpr std::size_t kClassNameCount = 8;
    static constexpr std::size_t kFrontEndClassName = 7;
    struct tClassNames {
        const char* names[kClassNameCount];
    };

    // Converters: one per physical channel on the FPGA families (4, 8, 16 or 32), 1 on Zenk and
    // Tarvel. Sizes the FPGA front ends' per-channel tables and the calibration layout's path count.
    std::uint32_t adcCount;
    const tFrontEndPair* frontEndPair;
    const void* pointers[2];                  // not read
    const tAnalogTriggerCaps* analogTrigger;  // null for a model without an analog trigger
    std::uint8_t flags[4];                    // not read
    const void* pointer;                      // not read
    const tClassNames* classNames;
    std::uint8_t moreFlags[4];  // not read

    // The front-end capabilities, null when the row has none.
    const tAIFrontEndCaps* frontEndCaps() const { return frontEndPair != nullptr ? frontEndPair->frontEnd : nullptr; }
    // The front end's class name, null when the row names none.
    const char* frontEndClassName() const {
        return classNames != nullptr ? classNames->names[kFrontEndClassName] : nullptr;
    }
};

static_assert(offsetof(tAICaps, adcCount) == 0, "the converter count is the first word");

}  // namespace nQXVEXORLP100
