// Hands out the DMA channel of a stream circuit for the time a user needs it.
#pragma once

#include "qxkdx3/iKDX3_DMAChannel.h"

#include <qx/hlog/tStatus2.h>

namespace nQXKDX3100 {

class iKDX3_DMAChannelReserver {
public:
    virtual ~iKDX3_DMAChannelReserver() = default;
    // Null with an error in the status when no channel can be had.
    virtual iKDX3_DMAChannel* reserveChannel(nQXHLOG100::tStatus2& status) = 0;
    virtual void releaseChannel(iKDX3_DMAChannel* channel, nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXKDX3100
