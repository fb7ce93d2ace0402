// Allocation operators of the abstraction layer that report into its status record.
#pragma once

#include "qxadub/protons/status/tStatus.h"

#include <cstddef>

// Null at once when the status holds an error; -52000 when the platform allocator has no memory.
// The flag is not used. Objects made with these are destroyed with the ordinary delete.
void* operator new(std::size_t size, nQXVEXOR100::nQXADUBS100::tStatus& status, int flag) noexcept;
void* operator new[](std::size_t size, nQXVEXOR100::nQXADUBS100::tStatus& status, int flag) noexcept;
void operator delete(void* memory, nQXVEXOR100::nQXADUBS100::tStatus& status, int flag) noexcept;
void operator delete[](void* memory, nQXVEXOR100::nQXADUBS100::tStatus& status, int flag) noexcept;
