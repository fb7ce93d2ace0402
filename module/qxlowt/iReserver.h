// Something a supervisor takes and gives back as one resource: a primitive out of a pool, or one it
// creates. Each operation returns at once when the status already holds an error.
#pragma once

#include "qxquarl/status/tStatus2.h"

namespace nQXLOWT100 {

class iReserver {
public:
    virtual ~iReserver() = default;
    virtual void reserveResource(nQXHLOG100::tStatus2& status) = 0;
    virtual void releaseResource(nQXHLOG100::tStatus2& status) = 0;

protected:
    iReserver() = default;
    iReserver(const iReserver&) = default;
    iReserver& operator=(const iReserver&) = default;
};

}  // namespace nQXLOWT100
