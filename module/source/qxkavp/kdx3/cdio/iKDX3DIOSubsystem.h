// The static digital subsystem of a board as the board device and the family driver reach it: the
// immediate and latched digital primitives ([0] the port, [1] the PFI lines), the accessory's
// primitives (null on a board without the accessory), the watchdog, and the extra observers the
// watchdog interrupt handler tells beside the port and PFI primitives.
//
// Slots: 0-1 destructors, 2 getImmedDigPrimitives, 3 getLatchedDigPrimitives, 4
// getPRAXImmedDigPrimitive, 5 getCommRoutingPrimitive, 6 getSWTimingController, 7
// getHWTimingController, 8 getWatchdogPrimitive, 9 getWatchdogInterruptHandler, 10
// setPortWatchdogObservers, 11 setPFIWatchdogObservers.
#pragma once

#include "qxadub/protons/containers/tVector.h"
#include "source/qxkavp/kdx3/cdio/iCommRoutingPrimitive.h"
#include "source/qxkavp/kdx3/cdio/iKDX3ImmedDigPrim.h"
#include "source/qxkavp/kdx3/cdio/iKDX3WatchdogInterruptHandler.h"
#include "source/qxkavp/kdx3/cdio/iKDX3WatchdogObserver.h"

#include <qx/hej/iImmedDigPrim.h>
#include <qx/hej/iPRAX_HWTimingController.h>
#include <qx/hej/iPRAX_SWTimingController.h>
#include <qx/hlog/tStatus2.h>

namespace nQXGYB000 {
class iWatchdogPrim;  // the watchdog face of the static digital library
}  // namespace nQXGYB000

namespace nQXVEXOP100 {

class iKDX3DIOSubsystem {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tDigPrimitives = nQXVEXOR100::nQXADUB000::tVector<iKDX3ImmedDigPrim*>;
    using tObservers = nQXVEXOR100::nQXADUB000::tVector<iKDX3WatchdogObserver*>;

    virtual ~iKDX3DIOSubsystem() = default;

    // 2, 3
    virtual const tDigPrimitives& getImmedDigPrimitives() = 0;
    virtual const tDigPrimitives& getLatchedDigPrimitives() = 0;
    // 4 to 7: null without the accessory.
    virtual nQXHEJ100::iImmedDigPrim* getPRAXImmedDigPrimitive() = 0;
    virtual iCommRoutingPrimitive* getCommRoutingPrimitive() = 0;
    virtual nQXHEJ100::iPRAX_SWTimingController* getSWTimingController() = 0;
    virtual nQXHEJ100::iPRAX_HWTimingController* getHWTimingController() = 0;
    // 8, 9
    virtual nQXGYB000::iWatchdogPrim* getWatchdogPrimitive() = 0;
    virtual iKDX3WatchdogInterruptHandler* getWatchdogInterruptHandler() = 0;
    // 10, 11: the handler's extra port (PFI) observers become a copy of the list, when the status is
    // clean and the handler exists.
    virtual void setPortWatchdogObservers(const tObservers& observers, tStatus2& status) = 0;
    virtual void setPFIWatchdogObservers(const tObservers& observers, tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
