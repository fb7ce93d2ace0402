// The object that makes bytes of a memory cache durable on its device.
#pragma once

#include "qxquarl/status/tStatusRef.h"

#include <cstdint>

namespace nQXVEXOP100 {

class iMemoryCommitStrategy {
public:
    iMemoryCommitStrategy() = default;
    iMemoryCommitStrategy(const iMemoryCommitStrategy&) = delete;
    iMemoryCommitStrategy& operator=(const iMemoryCommitStrategy&) = delete;
    virtual ~iMemoryCommitStrategy() = default;

    // Makes the bytes [begin, end) durable at the device address; length is their number (the caller
    // guarantees end - begin = length). Returns at once when the handle holds an error.
    virtual void commit(const std::uint8_t* begin, const std::uint8_t* end, std::uint32_t address,
                        std::uint32_t length, nQXQuarl000::tStatusRef status) = 0;
};

}  // namespace nQXVEXOP100
