// Kernel abstraction layer: device register access and kernel memory.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
// One device access of the given width at a mapped address, complete on return, in call order.
std::uint8_t nQXWEP100_memoryRead8(const void* address);
std::uint16_t nQXWEP100_memoryRead16(const void* address);
std::uint32_t nQXWEP100_memoryRead32(const void* address);
std::uint64_t nQXWEP100_memoryRead64(const void* address);
void nQXWEP100_memoryWrite8(void* address, std::uint8_t value);
void nQXWEP100_memoryWrite16(void* address, std::uint16_t value);
void nQXWEP100_memoryWrite32(void* address, std::uint32_t value);
void nQXWEP100_memoryWrite64(void* address, std::uint64_t value);

// Kernel heap. Null on failure.
void* nQXWEP100_malloc(std::size_t bytes);
void nQXWEP100_free(void* memory);

// Page size of the kernel; a multiple of 512.
std::size_t nQXWEP100_getPageSize(void);
}
