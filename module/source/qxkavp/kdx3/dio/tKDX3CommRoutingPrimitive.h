// Connects and disconnects the signal routes of the accessory's serial link. Route 1, the front
// panel, takes port lines 0, 1, 2 (outputs) and 4 (input), the MISO enable, the DO block's accessory
// enable and PFI 10 (output select 11); route 2 takes control bit 1 and the accessory output enable;
// route 3 is both. The port and PFI lines of route 1 are reserved through the two reservers the family
// driver hands in, for as long as the route is connected. Its changes of the accessory control
// register run under the accessory control lock, its PFI 10 writes under the triggers map's PFI lock.
#pragma once

#include "qxkdx3/tBrdServices.gen.h"
#include "qxkdx3/tDO.gen.h"
#include "qxkdx3/tTriggers.gen.h"
#include "source/qxkavp/kdx3/cdio/iCommRoutingPrimitive.h"
#include "source/qxkavp/kdx3/cdio/iKDX3ImmedDigPrim.h"
#include "source/qxkavp/kdx3/dio/tPRAXControlLock.h"

#include <qx/dub/sync.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3CommRoutingPrimitive final : public iCommRoutingPrimitive {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    static constexpr std::uint32_t kPortLines = 0x17;  // port lines 0, 1, 2 and 4
    static constexpr std::uint32_t kPFILines = 0x400;  // PFI 10

    tKDX3CommRoutingPrimitive(nQXKDX3100::tBrdServices* brdServices, nQXKDX3100::tDO* doMap,
                              nQXKDX3100::tTriggers* triggers, iKDX3ImmedDigPrim* port, tPRAXControlLock& controlLock,
                              tStatus2& status);
    tKDX3CommRoutingPrimitive(const tKDX3CommRoutingPrimitive&) = delete;
    tKDX3CommRoutingPrimitive& operator=(const tKDX3CommRoutingPrimitive&) = delete;

    // Routes and reservations stay as they are.
    ~tKDX3CommRoutingPrimitive() override;
    void connect(std::uint32_t routeType, tStatus2& status) override;
    void disconnect(std::uint32_t routeType, tStatus2& status) override;
    void reset(tStatus2& status) override;
    void setPortReserver(iDigReserver* reserver, tStatus2& status) override;
    void setPFIReserver(iDigReserver* reserver, tStatus2& status) override;

    // Reserves the lines of route 1 (types 1 and 3) not reserved yet; a failure releases what this call
    // reserved. Both reservers must be set, whatever the type.
    void reserveRoutingLines(std::uint32_t routeType, tStatus2& status);
    // Releases the lines of route 1 (types 1 and 3), whatever the status holds.
    void releaseRoutingLines(std::uint32_t routeType, tStatus2& status);

    std::uint32_t getReservedPortLines() const { return reservedPortLines_; }
    std::uint32_t getReservedPFILines() const { return reservedPFILines_; }

private:
    void connectFrontPanel(tStatus2& status);
    void connectSecondRoute(tStatus2& status);
    void disconnectFrontPanel(tStatus2& status);
    void disconnectSecondRoute(tStatus2& status);
    void setOutputEnable(std::uint32_t value, tStatus2& status);
    void setMISOEnable(std::uint8_t value, tStatus2& status);

    nQXKDX3100::tBrdServices* brdServices_;
    nQXKDX3100::tDO* do_;
    nQXKDX3100::tTriggers* triggers_;
    tPRAXControlLock& controlLock_;
    iSync* lock_;  // guards the accessory output-enable register
    iKDX3ImmedDigPrim* port_;
    iDigReserver* portReserver_;
    std::uint32_t reservedPortLines_;
    iDigReserver* pfiReserver_;
    std::uint32_t reservedPFILines_;
};

}  // namespace nQXVEXOP100
