// The terminal an output engine's trigger, update signal or update-interval counter takes from its
// settings: a source and a polarity, kept as given until the holder programs them.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3OutputTerminal {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // Settings values, taking effect when the holder programs them; nothing on an error status.
    void setTerminal(std::uint32_t source, std::uint32_t polarity, tStatus2& status) {
        if (status.isFatal()) return;
        source_ = source;
        polarity_ = polarity;
    }

    tKDX3OutputTerminal(const tKDX3OutputTerminal&) = delete;
    tKDX3OutputTerminal& operator=(const tKDX3OutputTerminal&) = delete;

protected:
    tKDX3OutputTerminal() = default;
    ~tKDX3OutputTerminal() = default;

    std::uint32_t source_ = 0;
    std::uint32_t polarity_ = 0;
};

}  // namespace nQXVEXOP100
