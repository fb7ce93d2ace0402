// An owned byte buffer of a fixed size, zero-filled, from the platform allocator.
#pragma once

#include "source/qxkavp/kdx3/cdio/iDigBufferPrimitive.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tDigBufferPrimitive : public iDigBufferPrimitive {
public:
    // A failed allocation leaves no buffer and -50352 in the status; nothing is allocated on an
    // incoming error.
    tDigBufferPrimitive(std::uint32_t size, nQXHLOG100::tStatus2& status);
    ~tDigBufferPrimitive() override;
    tDigBufferPrimitive(const tDigBufferPrimitive&) = delete;
    tDigBufferPrimitive& operator=(const tDigBufferPrimitive&) = delete;

    // buffer + offset; null without a buffer or for an offset past the end.
    std::uint8_t* getBuffer(std::uint32_t offset) override;
    std::uint32_t getSize() const { return size_; }

private:
    std::uint8_t* buffer_;
    std::uint32_t size_;
};

}  // namespace nQXVEXOP100
