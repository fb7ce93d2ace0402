// Platform layer: an atomic 32-bit word and a full memory fence. The word is a plain uint32 in memory,
// so it may also be read with an ordinary load; every operation here is sequentially consistent.
#pragma once

#include <cstdint>

class tSyncAtomicU32 {
public:
    constexpr tSyncAtomicU32() : value_(0) {}
    constexpr explicit tSyncAtomicU32(std::uint32_t value) : value_(value) {}
    tSyncAtomicU32(const tSyncAtomicU32&) = delete;
    tSyncAtomicU32& operator=(const tSyncAtomicU32&) = delete;

    std::uint32_t load() const { return __atomic_load_n(&value_, __ATOMIC_SEQ_CST); }
    void store(std::uint32_t value) { __atomic_store_n(&value_, value, __ATOMIC_SEQ_CST); }
    // Returns the value it replaced.
    std::uint32_t exchange(std::uint32_t value) { return __atomic_exchange_n(&value_, value, __ATOMIC_SEQ_CST); }
    // Stores desired only when the word holds expected; returns what the word held.
    std::uint32_t compareExchange(std::uint32_t expected, std::uint32_t desired) {
        __atomic_compare_exchange_n(&value_, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
        return expected;
    }
    // Each returns the value after the operation (wrapping modulo 2^32).
    std::uint32_t increment() { return __atomic_add_fetch(&value_, 1u, __ATOMIC_SEQ_CST); }
    std::uint32_t decrement() { return __atomic_sub_fetch(&value_, 1u, __ATOMIC_SEQ_CST); }

private:
    std::uint32_t value_;
};

static_assert(sizeof(tSyncAtomicU32) == 4, "an atomic word is one 32-bit word in memory");

// Orders every load and store before it against every one after it, for the compiler and the processor.
inline void syncMemoryFence() { __atomic_thread_fence(__ATOMIC_SEQ_CST); }
