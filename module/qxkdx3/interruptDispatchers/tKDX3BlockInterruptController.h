// What every block interrupt controller is: one interrupt source of a KDX3 block, bound once by the
// dispatcher that owns it to the source's bit number in the block's group status word and to the map
// it writes through. What it writes is the data of its block, tSources, which the controller's own
// source file defines (and where the template is instantiated for it):
//   kRows             the table, one tInterruptSourceValues row per source;
//   kReport           the source file of its reports, with kAcknowledgeLine, kEnableLine and
//                     kDisableLine, the lines of the -50150 that acknowledge, enable and disable
//                     report for a source the table does not hold or a controller without its map;
//   write (map, row, first, value, status)
//                     one write of value to the row's first register (acknowledge, enable) or
//                     second register (disable).
// The dispatcher that owns the controller calls acknowledge under the block accessor's spin lock;
// observers call enable under whatever lock they hold.
#pragma once

#include "qxkdx3/iKDX3BusAccessor.h"
#include "qxkdx3/interruptDispatchers/tInterruptSourceValues.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

template <class tMap, class tSources> class tKDX3BlockInterruptController {
public:
    tKDX3BlockInterruptController() : source_(0), map_(nullptr) {}
    virtual ~tKDX3BlockInterruptController() = default;
    tKDX3BlockInterruptController(const tKDX3BlockInterruptController&) = delete;
    tKDX3BlockInterruptController& operator=(const tKDX3BlockInterruptController&) = delete;

    // Set once by the dispatcher that owns the controller.
    void bind(std::uint32_t source, tMap* map) {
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
    tMap* getMap() const { return map_; }
    // The accessor whose spin lock serialises the block's interrupt work.
    iKDX3BusAccessor* getAccessor() const { return map_ != nullptr ? map_->accessor : nullptr; }

private:
    std::uint32_t source_;
    tMap* map_;
};

// Instantiated only where tSources is defined: each controller's header declares the instantiation
// extern, so that no other file needs its block's data.
template <class tMap, class tSources>
void tKDX3BlockInterruptController<tMap, tSources>::acknowledge(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const tInterruptSourceValues* const row =
        sourceRowOrReport(tSources::kRows, source_, map_, tSources::kReport, tSources::kAcknowledgeLine, &status);
    if (row != nullptr && row->acknowledges) tSources::write(*map_, *row, true, row->acknowledge, &status);
}

template <class tMap, class tSources>
void tKDX3BlockInterruptController<tMap, tSources>::enable(bool on, nQXHLOG100::tStatus2* status) {
    if (status != nullptr && status->isFatal()) return;
    const tInterruptSourceValues* const row =
        sourceRowOrReport(tSources::kRows, source_, map_, tSources::kReport,
                          on ? tSources::kEnableLine : tSources::kDisableLine, status);
    if (row != nullptr) tSources::write(*map_, *row, on, on ? row->enable : row->disable, status);
}

}  // namespace nQXKDX3100
