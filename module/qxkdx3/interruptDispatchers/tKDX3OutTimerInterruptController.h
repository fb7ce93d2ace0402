// One source of an output timer: tInterrupt1 (sub-map base + 0x28) acknowledges and enables,
// tInterrupt2 (+ 0x2C) disables.
// The dispatcher that owns the controller calls acknowledge under the block accessor's spin lock;
// observers call enable under whatever lock they hold.
#pragma once

#include "qxkdx3/tOutTimer.gen.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3OutTimerInterruptController {
public:
    tKDX3OutTimerInterruptController() : source_(0), map_(nullptr) {}
    virtual ~tKDX3OutTimerInterruptController() = default;
    tKDX3OutTimerInterruptController(const tKDX3OutTimerInterruptController&) = delete;
    tKDX3OutTimerInterruptController& operator=(const tKDX3OutTimerInterruptController&) = delete;

    // Set once by the dispatcher that owns the controller.
    void bind(std::uint32_t source, tOutTimer* map) {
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
    tOutTimer* getMap() const { return map_; }
    // The accessor whose spin lock serialises the block's interrupt work.
    iKDX3BusAccessor* getAccessor() const { return map_ != nullptr ? map_->accessor : nullptr; }

private:
    std::uint32_t source_;
    tOutTimer* map_;
};

} // namespace nQXKDX3100
