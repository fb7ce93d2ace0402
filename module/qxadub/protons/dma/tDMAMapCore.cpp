/*
 * Base load records only the byte range and direction, ignoring pages and status; unload zeroes
 * the range but keeps the direction.
 */
#include "qxadub/protons/dma/tDMAMapCore.h"

namespace nQXVEXOR100::nQXADUB000 {

void tDMAMapCore::load(const tPageList&, std::uint64_t offset, std::uint64_t size, tDMADirection direction,
                       nQXADUBS100::tStatus&) {
    offset_ = offset;
    size_ = size;
    direction_ = direction;
}

void tDMAMapCore::unload() {
    offset_ = 0;
    size_ = 0;
}

}  // namespace nQXVEXOR100::nQXADUB000
