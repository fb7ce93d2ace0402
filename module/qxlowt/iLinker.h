// Something that finds a peer supervisor of the task (link) and hands the peer's primitive to the
// supervisor's own primitive (linkResource), and undoes both. Each operation returns at once when the
// status already holds an error.
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <qx/ven/iPrimitiveSupervisorMap.h>

namespace nQXLOWT100 {

class iLinker {
public:
    virtual ~iLinker() = default;
    virtual void link(nQXVEN100::iPrimitiveSupervisorMap& map, nQXHLOG100::tStatus2& status) = 0;
    virtual void linkResource(nQXHLOG100::tStatus2& status) = 0;
    virtual void unlinkResource(nQXHLOG100::tStatus2& status) = 0;
    virtual void unlink(nQXHLOG100::tStatus2& status) = 0;

protected:
    iLinker() = default;
    iLinker(const iLinker&) = default;
    iLinker& operator=(const iLinker&) = default;
};

}  // namespace nQXLOWT100
