// Digital resource library: an object that reads the present values of digital lines on request.
// The change-detection primitive reads one sample from it for each change: size bytes at offset into
// the destination, waiting at most timeout milliseconds; *count receives the bytes it took.
//
// Slots: 0, 1 the destructors; 2 readSample.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXWOF100 {

class iDigReadablePrim {
public:
    virtual ~iDigReadablePrim() = default;
    virtual void readSample(std::uint32_t offset, void* destination, std::uint32_t size, std::uint32_t timeout,
                            std::uint32_t* count, nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXWOF100
