// Where the samples of an output timer's update go: the DACs of an analog-output block, the port of a
// digital-output block. The timer asks how many samples one update takes, takes them from its data
// FIFO and hands them over, outside its own lock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxhw {

class iOutputUpdateSink {
public:
    virtual ~iOutputUpdateSink() = default;
    // Samples per update for the out-timer's Output_Control word as the driver wrote it.
    virtual std::size_t samplesPerUpdate(std::uint32_t outputControl) const = 0;
    // The samples one update took from the FIFO, in FIFO order (fewer than asked for after an underflow).
    virtual void update(const std::uint32_t* samples, std::size_t count) = 0;
};

}  // namespace qxhw
