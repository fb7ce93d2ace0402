// Connects and disconnects the signal routes of the link to the signal-conditioning accessory, and
// reserves the port and PFI lines those routes take through the reservers it is given.
// Slots: 0-1 destructors (they run the imported base's), 2 connect, 3 disconnect, 4 reset, 5
// setPortReserver, 6 setPFIReserver.
#pragma once

#include "source/qxkavp/kdx3/cdio/iDigReserver.h"

#include <qx/hej/iPRAXCommRoutingPrim.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iCommRoutingPrimitive : public nQXHEJ100::iPRAXCommRoutingPrim {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    ~iCommRoutingPrimitive() override;

    void connect(std::uint32_t kind, tStatus2& status) override = 0;
    void disconnect(std::uint32_t kind, tStatus2& status) override = 0;
    // Disconnects both routes.
    virtual void reset(tStatus2& status) = 0;
    virtual void setPortReserver(iDigReserver* reserver, tStatus2& status) = 0;
    virtual void setPFIReserver(iDigReserver* reserver, tStatus2& status) = 0;

protected:
    iCommRoutingPrimitive() = default;
};

}  // namespace nQXVEXOP100
