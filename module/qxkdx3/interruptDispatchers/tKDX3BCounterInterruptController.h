// One source of a counter as the B-counter dispatcher sees it (1, 3, 6), through tGi_Interrupt1 and
// tGi_Interrupt2. Enabling source 6 writes its acknowledge bit with its enable bit 0x200, the bit
// its disable value clears.
// The dispatcher that owns the controller calls acknowledge under the block accessor's spin lock;
// observers call enable under whatever lock they hold.
#pragma once

#include "qxkdx3/tCounter.gen.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3BCounterInterruptController {
public:
    tKDX3BCounterInterruptController() : source_(0), map_(nullptr) {}
    virtual ~tKDX3BCounterInterruptController() = default;
    tKDX3BCounterInterruptController(const tKDX3BCounterInterruptController&) = delete;
    tKDX3BCounterInterruptController& operator=(const tKDX3BCounterInterruptController&) = delete;

    // Set once by the dispatcher that owns the controller.
    void bind(std::uint32_t source, tCounter* map) {
        source_ = source;
        map_ = map;
    }

    // Nothing when the status holds an error; a source the controller does not know, or a controller
    // without its map, reports -50150 and writes nothing.
    void acknowledge(nQXHLOG100::tStatus2& status);
    // on: the enable value to the first register; off: the disable value to the second. Nothing when
    // a status is given and holds an error.
    void enable(bool on, nQXHLOG100::tStatus2* status);

    std::uint32_t getSource() const { return source_; }
    tCounter* getMap() const { return map_; }
    // The accessor whose spin lock serialises the block's interrupt work.
    iKDX3BusAccessor* getAccessor() const { return map_ != nullptr ? map_->accessor : nullptr; }

private:
    std::uint32_t source_;
    tCounter* map_;
};

} // namespace nQXKDX3100
