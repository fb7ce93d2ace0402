// The pages of a DMA buffer: a byte range of a kernel-layer page list, kept by value in its owner.
#pragma once

#include <qx/wep/wepPageList.h>

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

struct tPageList {
    std::uint64_t size = 0;    // bytes; whole pages for buffers of tDMAConfiguration
    std::uint64_t offset = 0;  // of the buffer within the kernel-layer list
    nQXWEP_tPageList* handle = nullptr;
};

}  // namespace nQXVEXOR100::nQXADUB000
