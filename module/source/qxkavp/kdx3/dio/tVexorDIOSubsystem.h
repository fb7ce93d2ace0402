// The static digital subsystem of a board: the port and the PFI lines, their latched readers, the
// watchdog with its programming strategy and interrupt handler, and, on a board whose catalog record
// carries the accessory flag, the accessory's lines, serial engine, clock and routing with the one
// lock of the accessory control register they share. Built step by step; a step that fails ends the
// build and leaves what was built for the destructor.
#pragma once

#include "qxadub/protons/containers/tVector.h"
#include "qxkdx3/interruptDispatchers/tKDX3GeneralInterruptDispatcher.h"
#include "qxkdx3/tBrdServices.gen.h"
#include "qxkdx3/tDI.gen.h"
#include "qxkdx3/tDO.gen.h"
#include "qxkdx3/tTriggers.gen.h"
#include "source/qxkavp/kdx3/cdio/iKDX3DIOSubsystem.h"
#include "source/qxkavp/kdx3/dio/tKDX3CommRoutingPrimitive.h"
#include "source/qxkavp/kdx3/dio/tKDX3HWTimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/dio/tKDX3ImmedDigPrimitive.h"
#include "source/qxkavp/kdx3/dio/tKDX3PFIImmedDigPrimitive.h"
#include "source/qxkavp/kdx3/dio/tKDX3PRAXImmedDigPrimitive.h"
#include "source/qxkavp/kdx3/dio/tKDX3SWTimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/dio/tKDX3WatchdogInterruptHandler.h"
#include "source/qxkavp/kdx3/dio/tKDX3WatchdogPrimitive.h"
#include "source/qxkavp/kdx3/dio/tPRAXControlLock.h"
#include "source/qxkavp/kdx3/dio/tVexorWatchdogProgrammingStrategy.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <qx/vux/tGUID.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tVexorDIOSubsystem final : public iKDX3DIOSubsystem {
public:
    using tLineCounts = iWatchdogProgrammingStrategy::tLineCounts;

    // The subsystem's own memory: null with -50352 when memory is short, null at once on an error.
    static void* operator new(std::size_t size, tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;
    static void operator delete(void* memory, tStatus2&) noexcept { operator delete(memory); }

    // Every map is that of KDX3 0. -50004 without the catalog's DIO record or its two port records;
    // -50150 for a port line count outside 1 to 32 or a PFI record above 8 lines per half.
    tVexorDIOSubsystem(nQXKDX3100::tKDX3GeneralInterruptDispatcher* generalDispatcher, nQXKDX3100::tDI* di,
                       nQXKDX3100::tDO* doMap, nQXKDX3100::tTriggers* triggers, nQXKDX3100::tBrdServices* brdServices,
                       const nQXVEXORLP100::tDeviceCaps* catalog, const nQXVUX100::tGUID& deviceGUID,
                       std::uint32_t simulated, tStatus2& status);
    ~tVexorDIOSubsystem() override;
    tVexorDIOSubsystem(const tVexorDIOSubsystem&) = delete;
    tVexorDIOSubsystem& operator=(const tVexorDIOSubsystem&) = delete;

    const tDigPrimitives& getImmedDigPrimitives() override { return immedDig_; }
    const tDigPrimitives& getLatchedDigPrimitives() override { return latchedDig_; }
    nQXHEJ100::iImmedDigPrim* getPRAXImmedDigPrimitive() override { return praxDig_; }
    iCommRoutingPrimitive* getCommRoutingPrimitive() override { return routing_; }
    nQXHEJ100::iPRAX_SWTimingController* getSWTimingController() override { return swTiming_; }
    nQXHEJ100::iPRAX_HWTimingController* getHWTimingController() override { return hwTiming_; }
    nQXGYB000::iWatchdogPrim* getWatchdogPrimitive() override { return watchdog_; }
    iKDX3WatchdogInterruptHandler* getWatchdogInterruptHandler() override { return handler_; }
    void setPortWatchdogObservers(const tObservers& observers, tStatus2& status) override;
    void setPFIWatchdogObservers(const tObservers& observers, tStatus2& status) override;

    // The port, which the board device wires to the correlated digital subsystem.
    tKDX3ImmedDigPrimitive* getImmedDigPrimitive() { return port_; }
    // The handler with its face for the static digital library (install, enable, clearing).
    tKDX3WatchdogInterruptHandler* getWatchdogHandler() { return handler_; }
    tVexorWatchdogProgrammingStrategy* getWatchdogStrategy() { return strategy_; }
    const tObservers& getWatchdogObservers() const { return observers_; }
    const tLineCounts& getLineCounts() const { return lineCounts_; }

private:
    void buildAccessory(nQXKDX3100::tDO* doMap, nQXKDX3100::tTriggers* triggers,
                        nQXKDX3100::tBrdServices* brdServices, std::uint32_t simulated, tStatus2& status);

    tKDX3CommRoutingPrimitive* routing_;
    tKDX3HWTimingControllerPrimitive* hwTiming_;
    tKDX3PRAXImmedDigPrimitive* praxDig_;
    tKDX3SWTimingControllerPrimitive* swTiming_;
    tDigPrimitives immedDig_;
    tKDX3ImmedDigPrimitive* port_;
    tObservers observers_;
    tLineCounts lineCounts_;
    tVexorWatchdogProgrammingStrategy* strategy_;
    tKDX3WatchdogInterruptHandler* handler_;
    tKDX3WatchdogPrimitive* watchdog_;
    tDigPrimitives latchedDig_;
    // The accessory objects' shared lock; made with them, released after them.
    tPRAXControlLock* praxLock_;
};

}  // namespace nQXVEXOP100
