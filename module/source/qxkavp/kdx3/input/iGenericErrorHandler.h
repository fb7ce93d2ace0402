// Takes an error that arrives outside any interrupt source of the block (a PLL change relayed by the
// observer adapter): the handler hands the status's code on.
#pragma once

#include <qx/hlog/tStatus2.h>

namespace nQXVEXOP100 {

class iGenericErrorHandler {
public:
    virtual ~iGenericErrorHandler() = default;
    // Slot 2
    virtual void handleError(nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
