// Route registration of a bound board, as the family drivers call it at the end of their pool
// registration: the board's sub-block names, its routing node through the row's registrar, and the
// terminals the board keeps for itself.
#pragma once

#include "qxadub/protons/containers/tVector.h"
#include "source/qxkavr/kdx3/tRoutableSet.h"
#include "source/qxkavr/routing/iVexorRoutableRegistrar.h"

#include <qx/hlog/tStatus2.h>
#include <qx/vux/tGUID.h>

class iDeviceNode;

namespace nQXVEXOR100::nRouteRegistration {

using tNameList = nQXADUB000::tVector<const char*>;

// What the catalog row and the board say about the optional sub-blocks.
struct tSubsystemConditions {
    bool hasAOCaps;
    bool hasAnalogTriggerCaps;
    bool apfi0;  // an analog-trigger source or AO reference terminal
    bool apfi1;
};

// Appends "AI", "AO" (with AO), "TRIGBUS", "CTR0"-"CTR3", "DI", "DO", "IT0", "IT1", "ATRIG" (with an
// analog trigger), "APFI0", "APFI1" (when listed) and a null end; -50352 without location when the
// list cannot grow.
void getRoutingSubsystemNames(const tSubsystemConditions& conditions, tNameList& list, nQXHLOG100::tStatus2& status);

// Bus kinds of the catalog's bus record.
inline constexpr std::uint32_t kBusVORT = 7;
inline constexpr std::uint32_t kBusPXIExpress = 8;

struct tRegistration {
    const char* driverFile;     // the family driver's report source
    std::uint32_t noBoardLine;  // -50150 without a board device: 1410, 1373, 1451, 1405
    bool reservesDUNQLine0;     // the row's routing record: the board keeps DUNQ line 0
    bool fpgaTimedOut;          // a board FPGA the family waits for did not come up: nothing is registered
    bool hasBoardDevice;
    std::uint32_t busKind;
    const nQXVUX100::tGUID* device;
    iDeviceNode* deviceTreeNode;  // the bus's node
    nQXKDX3100::tDrevokKDX3Bus* bus;
    nQXGOX210::iRoutableResource* pll;  // the board's PLL as a routable, or null
    iVexorRoutableRegistrar* registrar;
    tSubsystemConditions conditions;
    tRoutableSet* routables;
};

// The family's registerRoutes.
void registerRoutes(const tRegistration& registration, nQXHLOG100::tStatus2& status);

// The one place the board's own terminals are reserved with the routing library.
void reserveBoardTerminal(const nQXVUX100::tGUID& device, const char* name, nQXHLOG100::tStatus2& status);

}  // namespace nQXVEXOR100::nRouteRegistration
