// Where the samples of an output timer's update go: the DACs of an analog-output block, the port of a
// digital-output block. The timer asks how many samples one update takes, takes them from its data
// FIFO and hands them over, outside its own lock. An update that the FIFO does not feed (Mode_2 bit 29
// clear) is told too, so that a sink with a direct data register drives the word it holds.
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
    // An update while the FIFO does not feed the outputs; a sink whose direct data acts at once ignores it.
    virtual void directUpdate() {}
};

}  // namespace qxhw
