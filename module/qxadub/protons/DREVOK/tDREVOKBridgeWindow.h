// The bus object's record of the mapped bridge registers. The abstraction layer uses only its first
// word: every bridge register lies at a byte offset from that base.
#pragma once

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

struct tDREVOKBridgeWindow {
    void* base;
    std::uint64_t size;
};

}  // namespace nQXVEXOR100::nQXADUB000
