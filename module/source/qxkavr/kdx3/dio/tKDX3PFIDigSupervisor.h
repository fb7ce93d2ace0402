// The immediate digital supervisor of a KDX3 board's PFI lines: besides the line primitive the base
// reserves, it holds each PFI line of the task as a named terminal of the device, so that routes
// cannot take them meanwhile. A passive task in line mode 0 (it only reads) holds no terminal.
#pragma once

#include "broker/brokerClass.h"

#include "qxquarl/status/tStatus2.h"

#include <qx/wof/tImmedDigSup.h>

namespace nQXVEXOR100 {

class tKDX3PFIDigSupervisor : public nQXWOF110::tImmedDigSup {
    QX_BROKER_CLASS(tKDX3PFIDigSupervisor, ::nQXWOF110::tImmedDigSup)

public:
    tKDX3PFIDigSupervisor() = default;
    ~tKDX3PFIDigSupervisor() override = default;

    // The base's reserve, then the terminals; a refused terminal gives the base's reservation back.
    void reserve(nQXHLOG100::tStatus2& status) override;
    // The base's reservation and, when it was held, the terminals, each on its own status merged
    // into the caller's.
    void unreserve(nQXHLOG100::tStatus2& status) override;

private:
    tKDX3PFIDigSupervisor(const tKDX3PFIDigSupervisor&) = delete;
    tKDX3PFIDigSupervisor& operator=(const tKDX3PFIDigSupervisor&) = delete;

    bool holdsTerminals() const { return !(lineMode == 0 && passive != 0); }
};

}  // namespace nQXVEXOR100
