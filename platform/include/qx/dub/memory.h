// Platform layer: the allocator every module allocation goes through.
#pragma once

#include <cstddef>
#include <cstdint>

// Flags: 0 in broker factories, 4 everywhere else; both give zero-filled memory here.
// Returns null on failure; then *status (when given and not already an error) holds -50352.
void* _memNewUsingCRT(std::size_t size, std::uint32_t flags, std::int32_t* status);
// Frees what _memNewUsingCRT returned; null is ignored.
void _memDelete(void* memory);

// Plain copy; the source comes first.
void rokaCopyMemory(const void* source, void* destination, std::size_t bytes, std::uint32_t, std::uint32_t);
