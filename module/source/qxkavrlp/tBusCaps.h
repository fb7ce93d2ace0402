// Bus capabilities of a catalog row: on which bus the model sits and the stream parameters of its
// output streams. Constant catalog data, without virtual operations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXVEXORLP100 {

struct tBusCaps {
    // Bus kinds of the catalog.
    static constexpr std::uint32_t kUSB = 4;     // USB-attached model (the system binds none)
    static constexpr std::uint32_t kPlugIn = 7;  // plug-in board with the VORT trigger bus
    static constexpr std::uint32_t kPXIExpress = 8;
    static constexpr std::uint32_t kUnused = 9;  // no row has it; treated like kUSB by the input primitives

    std::uint32_t busKind;
    std::uint32_t words[2];  // not read
    std::uint8_t flags[4];   // not read
    // {analog-output stream, correlated digital-output stream} parameters (512, 512); null on USB rows.
    const std::uint16_t (*streamParameters)[2];
};

static_assert(offsetof(tBusCaps, busKind) == 0, "the bus kind is the record's first word");

}  // namespace nQXVEXORLP100
