// Resource library: the framework object that owns a supervisor's reservations. A supervisor keeps
// it from initialize and hands it unchanged to the resource manager as the reservation owner; it
// also gives access to objects a library routine registered under a key (the software-event sink)
// and brackets a blocking wait.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/vux/tObject.h>

#include <cstdint>

namespace nQXVEN100 {

class iSupervisorOwner {
public:
    virtual ~iSupervisorOwner() = default;

    // The object registered under the key, or null.
    virtual nQXVUX100::tObject* lookup(std::uint32_t key, nQXHLOG100::tStatus2& status) = 0;
    // Bracket a wait that may block; beginWait answers whether the wait may go on.
    virtual bool beginWait(nQXHLOG100::tStatus2& status) = 0;
    virtual void endWait(nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXVEN100
