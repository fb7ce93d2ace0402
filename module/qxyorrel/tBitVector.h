// A fixed number of bits over the platform allocator. A failed allocation sets the failure flag;
// the vector is then empty. Positions are not checked: the owner bounds them.
#pragma once

#include "qxadub/protons/containers/tVector.h"

#include <cstddef>
#include <cstdint>

namespace nQXYORREL_1_0 {

class tBitVector {
public:
    tBitVector() = default;
    tBitVector(const tBitVector&) = delete;
    tBitVector& operator=(const tBitVector&) = delete;

    // Room for count bits, all clear; once only (a second call sets the flag).
    void assign(std::size_t count) {
        if (words_.size() != 0) {
            failed_ = true;
            return;
        }
        words_._insert(0, (count + 31) / 32);
        if (!words_.allocationFailed()) count_ = count;
    }

    std::size_t size() const { return count_; }
    bool allocationFailed() const { return failed_ || words_.allocationFailed(); }

    bool test(std::size_t position) const { return (words_.data()[position / 32] >> (position % 32) & 1u) != 0; }
    void set(std::size_t position) { words_.data()[position / 32] |= 1u << (position % 32); }
    void reset(std::size_t position) { words_.data()[position / 32] &= ~(1u << (position % 32)); }
    // Bits first..last, both included.
    void resetRange(std::size_t first, std::size_t last) {
        for (std::size_t position = first; position <= last; ++position) reset(position);
    }

private:
    nQXVEXOR100::nQXADUB000::tVector<std::uint32_t> words_;
    std::size_t count_ = 0;
    bool failed_ = false;
};

}  // namespace nQXYORREL_1_0
