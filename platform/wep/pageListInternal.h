// Internal to the kernel layer: what the scatter-gather lists need to know of a page list.
#pragma once

#include <qx/wep/wepPageList.h>

#include <cstdint>

namespace qxbench::detail {
// Bytes the list holds (whole pages); 0 for null.
std::uint64_t pageListBytes(const nQXWEP_tPageList* list);
// Whether [address, address + bytes) lies wholly inside one kernel mapping of a live page list.
bool liesInKernelMapping(const void* address, std::uint64_t bytes);
// A second view of the pages behind such a range: the range's address in the view, with the whole
// pages mapped (for releaseAliasView); null when the range is not inside one kernel mapping or the
// host refuses.
void* mapAliasView(const void* address, std::uint64_t bytes, void** viewBase, std::uint64_t* viewBytes);
void releaseAliasView(void* viewBase, std::uint64_t viewBytes);
}  // namespace qxbench::detail
