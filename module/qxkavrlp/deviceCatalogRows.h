// The device catalog: constant rows, one per supported model, in catalog order (tCapsList walks them).
#pragma once

#include "source/qxkavrlp/tDeviceCaps.h"

#include <cstdint>

namespace nQXVEXORLP100 {

extern const tDeviceCaps* const kDeviceCatalogRows[];
extern const std::uint32_t kDeviceCatalogRowCount;

}  // namespace nQXVEXORLP100
