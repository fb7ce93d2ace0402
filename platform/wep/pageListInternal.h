// Internal to the kernel layer: what the scatter-gather lists need to know of a page list.
#pragma once

#include <qx/wep/wepPageList.h>

#include <cstdint>

namespace qxbench::detail {
// Bytes the list holds (whole pages); 0 for null.
std::uint64_t pageListBytes(const nQXWEP_tPageList* list);
}  // namespace qxbench::detail
