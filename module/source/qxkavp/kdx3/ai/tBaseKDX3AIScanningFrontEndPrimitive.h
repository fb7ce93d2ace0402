// The base of every family's analog-input scanning front end: a broker class, with the settling timer
// the front end waits on before an acquisition may start, the generic channel programming that turns
// each channel-list entry into one configuration-FIFO entry (or, for a few single-channel special
// inputs, one bypass word), and the table that maps a channel's two terminals to the entry's codes.
// The families supply the register writes through the four hooks (slots 22 to 25), which report
// -50256 here, as do the life-cycle operations.
//
// Terminal codes: a positive terminal is a channel number or a special input (257 and above); a
// negative terminal is a reference code or, for a differential pair, the partner channel.
#pragma once

#include "broker/brokerClass.h"
#include "qxdub/timer/tTimerTimeout.h"
#include "source/qxkavp/ai/tBaseAIScanningFrontEndPrimitive.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tBaseKDX3AIScanningFrontEndPrimitive : public tBaseAIScanningFrontEndPrimitive,
                                             public virtual nQXVUX100::tObject {
public:
    QX_BROKER_CLASS(tBaseKDX3AIScanningFrontEndPrimitive, tBaseAIScanningFrontEndPrimitive, nQXVUX100::tObject)

    using tSettlingTimer = tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebasePrecise>;

    tBaseKDX3AIScanningFrontEndPrimitive();
    tBaseKDX3AIScanningFrontEndPrimitive(const tFrontEndCaps* caps, tStatus2& status);
    ~tBaseKDX3AIScanningFrontEndPrimitive() override;

    void auxOperation5(tStatus2& status) override;
    void commit(tStatus2& status, std::uint32_t mode) override;
    void auxOperation7(tStatus2& status) override;
    void arm(tStatus2& status) override;
    void start(tStatus2& status) override;
    void stop(tStatus2& status) override;
    void disarm(tStatus2& status) override;
    void auxOperation12(tStatus2& status) override;
    void uncommit(tStatus2& status) override;
    void auxOperation14(tStatus2& status) override;
    // The base's, then the settling timer stops (start, time-out and running mark cleared).
    void setFrontEndCaps(const tFrontEndCaps* caps, tStatus2& status) override;

    // One configuration-FIFO entry per channel through pushChannelEntry; a single-channel special input
    // through programBypassEntry. -50352 when the list lacks storage (nothing written), -200329 for a
    // special input in a list of several channels (nothing written).
    virtual void programChannelList(tStatus2& status);
    // (Re)starts the settling timer with the list's settling time (time-unit code 1).
    virtual void startSettlingTimer(tStatus2& status);
    virtual void beginChannelProgram(tStatus2& status);
    // a1..a6 of the special input, the range flag F, the gain code G and a9 (always 0).
    virtual void programBypassEntry(std::uint32_t a1, std::uint32_t a2, std::uint32_t a3, std::uint32_t a4,
                                    std::uint32_t a5, std::uint32_t a6, std::uint32_t rangeFlag, std::uint32_t gain,
                                    std::uint32_t a9, tStatus2& status);
    virtual void pushChannelEntry(std::uint32_t flag1, std::uint32_t flag2, std::uint32_t rangeFlag,
                                  std::uint32_t gain, std::uint32_t type, std::int32_t bank, std::uint16_t channel,
                                  tStatus2& status);
    virtual void endChannelProgram(tStatus2& status);
    // The terminal table: type code, bank (0 unless set) and channel code of the entry; -50003 for a
    // combination it does not take (the outputs written so far keep their values).
    virtual void mapChannelToConfigEntry(const tAIScanningFrontEndConfig& entry, std::uint32_t* type,
                                         std::int32_t* bank, std::uint16_t* channel, tStatus2& status);

    // Spins until the settling time has passed; nothing when the timer is not running, and at once
    // once it passed (until the timer is started again).
    void awaitSettling(tStatus2& status);

    // What the FPGA front ends take from their catalog row: the front-end caps and the number of
    // physical channels (null and 0 where the row lacks them).
    static const tFrontEndCaps* frontEndCapsOf(const nQXVEXORLP100::tDeviceCaps* catalog);
    static std::uint32_t channelCountOf(const nQXVEXORLP100::tDeviceCaps* catalog);

protected:
    // Starts the settling timer afresh with a time-out of value in the unit.
    void restartSettlingTimer(std::uint64_t value, tTimerTimeUnit unit, tStatus2& status);
    // Stopped, nothing accumulated, no time-out.
    void clearSettlingTimer();
    // Settling delay 0 to 3 of the caps (time-unit code 2); 0 when the caps give none.
    std::uint32_t settlingDelay(std::uint32_t index) const;
    // The gain code and range flag of the entry's range (the caps' table); -50004 without caps.
    bool rangeCodes(const tAIScanningFrontEndConfig& entry, std::uint16_t* gain, std::uint16_t* rangeFlag,
                    tStatus2& status) const;

private:
    tSettlingTimer settlingTimer_;
    bool settlingStarted_;
};

}  // namespace nQXVEXOP100
