// The scanning front end of the Quenta boards, whose input multiplexer, gains and calibration source
// sit in the board FPGA (8-bit registers behind the configuration port): for each channel in scan
// order its physical channel goes into the channel-order register and its gain code into the
// channel-configuration register, then the input source (a channel pair or an internal source) into
// the calibration registers. The settling time is the largest of the caps' delays the changes of this
// programming need; commit waits it out before it returns. Arm and disarm do nothing. Built by the
// board's analog-input subsystem with plain construction.
#pragma once

#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "source/qxkavp/kdx3/ai/tAIGainTable.h"
#include "source/qxkavp/kdx3/ai/tBaseKDX3AIScanningFrontEndPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tQuentaAIScanningFrontEndPrimitive : public tBaseKDX3AIScanningFrontEndPrimitive {
public:
    static constexpr std::uint8_t kNoSource = 255;  // after a channel pair: the next source is written

    // Caps and channel count from the catalog row (-50004 without its analog-input record); a gain
    // table of one entry per physical channel (-50352 when memory is short: the front end then stays
    // unusable, state 5). On a real board the calibration source goes to 0.
    tQuentaAIScanningFrontEndPrimitive(const nQXVEXORLP100::tDeviceCaps* catalog, nQXVEXORLP100::tQuenta* map,
                                       std::uint32_t simulated, tStatus2& status);
    ~tQuentaAIScanningFrontEndPrimitive() override;

    void auxOperation5(tStatus2& status) override;
    // The list programmed and settled; state 2. On a failure the registers written keep their values
    // and uncommit runs on a fresh status (state 1).
    void commit(tStatus2& status, std::uint32_t mode) override;
    void auxOperation7(tStatus2& status) override;
    void arm(tStatus2& status) override;
    void disarm(tStatus2& status) override;
    void auxOperation12(tStatus2& status) override;
    // State 1, the calibration source back to 0.
    void uncommit(tStatus2& status) override;
    void auxOperation14(tStatus2& status) override;
    bool isUsable() const override;
    // -50003 for terminals the table refuses, -50150 for a range the caps lack or a physical channel
    // beyond the gain table (refused before its writes).
    void programChannelList(tStatus2& status) override;
    void startSettlingTimer(tStatus2& status) override;
    void beginChannelProgram(tStatus2& status) override;
    void programBypassEntry(std::uint32_t a1, std::uint32_t a2, std::uint32_t a3, std::uint32_t a4, std::uint32_t a5,
                            std::uint32_t a6, std::uint32_t rangeFlag, std::uint32_t gain, std::uint32_t a9,
                            tStatus2& status) override;
    void pushChannelEntry(std::uint32_t flag1, std::uint32_t flag2, std::uint32_t rangeFlag, std::uint32_t gain,
                          std::uint32_t type, std::int32_t bank, std::uint16_t channel, tStatus2& status) override;
    void endChannelProgram(tStatus2& status) override;
    // The settling time becomes at least the delay (time-unit code 2).
    virtual void noteSettlingTime(std::uint32_t delay, tStatus2& status);

    // The terminal table: D and X of the entry, carried over from the entries before it.
    void mapTerminals(const tAIScanningFrontEndConfig& entry, std::uint32_t* differential, std::uint8_t* source,
                      tStatus2& status) const;

    std::uint8_t getLastSourceCode() const { return lastSourceCode_; }
    std::uint32_t getSettlingTime() const { return settlingTime_; }
    const tAIGainTable& getGainTable() const { return gains_; }
    const nQXVEXORLP100::tDeviceCaps* getCatalog() const { return catalog_; }

private:
    void selectRangeGroup(tStatus2& status);

    nQXVEXORLP100::tQuenta* map_;
    std::uint8_t lastSourceCode_;
    tAIGainTable gains_;
    std::uint32_t settlingTime_;
    const nQXVEXORLP100::tDeviceCaps* catalog_;
};

}  // namespace nQXVEXOP100
