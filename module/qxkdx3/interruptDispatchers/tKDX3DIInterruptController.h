// One digital-input source of its own: the change-detection sources 0 and 1 through
// tDI_ChangeDetectIRQ (0x24) alone, sources 8, 13 and 15 through the interrupt registers of the
// block's input timer (0x5C and 0x60 of the digital-input window).
// The dispatcher that owns the controller calls acknowledge under the block accessor's spin lock;
// observers call enable under whatever lock they hold.
#pragma once

#include "qxkdx3/tDI.gen.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class tKDX3DIInterruptController {
public:
    tKDX3DIInterruptController() : source_(0), map_(nullptr) {}
    virtual ~tKDX3DIInterruptController() = default;
    tKDX3DIInterruptController(const tKDX3DIInterruptController&) = delete;
    tKDX3DIInterruptController& operator=(const tKDX3DIInterruptController&) = delete;

    // Set once by the dispatcher that owns the controller.
    void bind(std::uint32_t source, tDI* map) {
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
    tDI* getMap() const { return map_; }
    // The accessor whose spin lock serialises the block's interrupt work.
    iKDX3BusAccessor* getAccessor() const { return map_ != nullptr ? map_->accessor : nullptr; }

private:
    std::uint32_t source_;
    tDI* map_;
};

} // namespace nQXKDX3100
