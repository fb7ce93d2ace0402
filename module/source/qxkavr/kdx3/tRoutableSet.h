// The routables a family driver builds for its board at load and deletes at unload: one per engine
// and block, the triggers routable also a watchdog observer of the board's PFI lines.
#pragma once

#include "qxadub/protons/containers/tVector.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "source/qxkavp/kdx3/cdio/iKDX3DIOSubsystem.h"
#include "source/qxkavp/kdx3/input/iInputRoutingControllerPrimitive.h"
#include "source/qxkavp/kdx3/output/iOutputTimingControllerPrimitive.h"
#include "source/qxkavr/kdx3/tCounterRoutable.h"
#include "source/qxkavr/kdx3/tTriggersRoutable.h"

#include <qx/gox/iRoutableResource.h>

namespace nQXVEXOR100 {

// Where a family's builder reports from.
struct tRoutableBuilderSource {
    const char* file;                // "qxkavr/kdx3/tDrevokQuentaDriver" and its siblings
    std::uint32_t counterMapLine;    // -50150: counter map missing
    std::uint32_t counterAllocLine;  // -50352: counter routable not allocated
    std::uint32_t noBoardLine;       // -50150: route registration without a board device
};
extern const tRoutableBuilderSource kQuentaRoutableSource;  // Quenta and Malvora
extern const tRoutableBuilderSource kZenkRoutableSource;
extern const tRoutableBuilderSource kTarvelRoutableSource;
extern const tRoutableBuilderSource kSolvanderRoutableSource;

// What the builder builds over; every pointer may be null where the board lacks the part.
struct tRoutableSources {
    const tRoutableBuilderSource* source;
    bool fpgaTimedOut;  // Solvander: nothing is built
    nQXKDX3100::tDrevokKDX3Bus* bus;
    const nQXVUX100::tGUID* device;
    nQXVEXOP100::iInputRoutingControllerPrimitive* aiRouting;
    bool hasAOCaps;
    nQXVEXOP100::iOutputTimingControllerPrimitive* aoTiming;
    bool hasCDIOCaps;
    nQXVEXOP100::iInputRoutingControllerPrimitive* diRouting;
    nQXVEXOP100::iOutputTimingControllerPrimitive* doTiming;
    nQXVEXOP100::iKDX3DIOSubsystem* staticDigital;
    std::uint32_t counterCount;
};

class tRoutableSet {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tCounters = nQXADUB000::tVector<tCounterRoutable*>;
    using tObservers = nQXVEXOP100::iKDX3DIOSubsystem::tObservers;

    tRoutableSet() = default;
    ~tRoutableSet() { destroy(); }
    tRoutableSet(const tRoutableSet&) = delete;
    tRoutableSet& operator=(const tRoutableSet&) = delete;

    // createRoutables: builds every routable in order, stopping at the first error (those built stay
    // for destroy); appends the triggers routable to the watchdog-observer list and hands the list to
    // the static digital subsystem.
    void create(const tRoutableSources& sources, tStatus2& status);
    // Empties the observer list, tells the static digital subsystem and deletes every routable.
    void destroy();

    nQXGOX210::iRoutableResource* ai = nullptr;
    nQXGOX210::iRoutableResource* ao = nullptr;
    nQXGOX210::iRoutableResource* brdServices = nullptr;
    tCounters counters;
    nQXGOX210::iRoutableResource* di = nullptr;
    nQXGOX210::iRoutableResource* dout = nullptr;
    nQXGOX210::iRoutableResource* inTimer = nullptr;
    tTriggersRoutable* triggers = nullptr;
    tObservers watchdogObservers;

private:
    nQXVEXOP100::iKDX3DIOSubsystem* staticDigital_ = nullptr;
};

}  // namespace nQXVEXOR100
