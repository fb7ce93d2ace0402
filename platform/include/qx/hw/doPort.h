// The port of a virtual KDX3 digital-output block as its out-timer drives it: one 32-bit sample of the
// block's data FIFO per update becomes the port value. Every value the port takes is kept in its
// history, which the test reads.
#pragma once

#include <qx/hw/outputUpdateSink.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace qxhw {

class tDOPort : public iOutputUpdateSink {
public:
    tDOPort() = default;
    tDOPort(const tDOPort&) = delete;
    tDOPort& operator=(const tDOPort&) = delete;

    std::size_t samplesPerUpdate(std::uint32_t) const override { return 1; }
    void update(const std::uint32_t* samples, std::size_t count) override;

    std::vector<std::uint32_t> history() const;
    void clearHistory();

private:
    mutable std::mutex lock_;
    std::vector<std::uint32_t> history_;
};

}  // namespace qxhw
