// Where a change-detection primitive takes the port value it delivers for each change: a read of
// size bytes at offset into the destination, with a time-out in milliseconds; *count receives what
// the source took. Handed in by the change-detection supervisors.
//
// Slots: 0, 1 the destructors; 2 readSample.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iChangeSampleSource {
public:
    virtual ~iChangeSampleSource() = default;
    virtual void readSample(std::uint32_t offset, void* destination, std::uint32_t size, std::uint32_t timeout,
                            std::uint32_t* count, nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
