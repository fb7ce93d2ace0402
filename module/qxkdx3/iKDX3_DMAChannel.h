// One bridge DMA channel, paired with the chip's stream circuit of the same number. The stream engine
// calls these operations by their position, so their order is fixed.
#pragma once

#include "qxadub/protons/DREVOK/tDREVOKDMAChannel.h"
#include "qxkdx3/iDREVOKDMAInterruptHandler.h"
#include "qxkdx3/iKDX3_DMAEventObserver.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class iKDX3_DMAChannel : public iDREVOKDMAInterruptHandler {
public:
    // Each operation that takes a status does nothing when it already holds an error, and then
    // answers 0 or false.

    // Receives the channel's interrupt words and turns on its four events.
    virtual void setObserver(iKDX3_DMAEventObserver* observer, nQXHLOG100::tStatus2& status) = 0;
    // Turns the events off and stops the channel's interrupt words; once it returns, the observer
    // is not running and is not called again. Works on a status of its own, whatever the caller's
    // holds (an owner that tears down after an error must still let go), and merges it in.
    virtual void clearObserver(nQXHLOG100::tStatus2& status) = 0;
    virtual std::uint64_t readCurrentAddress(nQXHLOG100::tStatus2& status) = 0;
    virtual void writeCommand4() = 0;
    // Falls only when an interrupt word reports the end of the run.
    virtual bool isActive(nQXHLOG100::tStatus2& status) = 0;
    // Starts on the first link of a scatter-gather chain; flag selects command 5 instead of 1.
    virtual void start(const nQXVEXOR100::nQXADUB000::tDREVOKLink& firstLink, bool flag,
                       nQXHLOG100::tStatus2& status) = 0;
    virtual void stop(nQXHLOG100::tStatus2& status) = 0;
    // The boundary event follows once the channel has taken the new address.
    virtual void writeBoundaryAddress(std::uint64_t address, nQXHLOG100::tStatus2& status) = 0;
    // The channel status register; bit 14 is set once a started channel runs.
    virtual std::uint32_t readStatus() = 0;
    virtual std::uint32_t getChannelNumber() = 0;
};

}  // namespace nQXKDX3100
