// Chip resource library: what a PCI or PXI Express board hands the PLL factory. The library reaches
// the board through these objects; the record holds them without ownership.
#pragma once

#include <cstdint>

namespace nQXKDX3R100 {

struct tPLLPrimitiveParameterPCIUniversal {
    void* generalDispatcher = nullptr;  // the board's general interrupt dispatcher
    void* triggers = nullptr;           // the trigger block's register map of KDX3 0, or null
    void* bridgeWindow = nullptr;       // the bus's mapped bridge window
    std::uint32_t busKindFlag = 0;      // 1 plug-in board (VORT trigger bus), 0 PXI Express
    std::uint32_t simulated = 0;        // nonzero: the device is simulated
    std::uint32_t variant = 0;          // the PLL variant of the board's signature (0, 1 or 2)
};

}  // namespace nQXKDX3R100
