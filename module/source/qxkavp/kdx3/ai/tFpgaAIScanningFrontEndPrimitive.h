// What the front ends whose multiplexer, gains and input source sit in the board FPGA share: the
// catalog row and the gain table of one entry per physical channel, the settling time gathered from
// the caps' delays, the commit that programs the list and undoes on a failure, the life-cycle slots
// that do nothing, and the generic channel-programming hooks, which these boards refuse (-50256).
// Every report carries the file and line of the family that makes it: each family passes its own.
#pragma once

#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/ai/fpgaTerminalTable.h"
#include "source/qxkavp/kdx3/ai/tAIGainTable.h"
#include "source/qxkavp/kdx3/ai/tBaseKDX3AIScanningFrontEndPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tFpgaAIScanningFrontEndPrimitive : public tBaseKDX3AIScanningFrontEndPrimitive {
public:
    static constexpr std::uint8_t kNoSource = 255;  // after a channel pair: the next source is written

    // The family's report source and the lines of the reports made here on its behalf.
    struct tReports {
        const nQXQuarl000::tReportSource* source;
        std::uint32_t noCatalogLine;
        std::uint32_t gainTableLine;
        std::uint32_t bypassLine;
        std::uint32_t pushLine;
        std::uint32_t endLine;
        std::uint32_t listStorageLine;
        std::uint32_t noGainTableLine;
        std::uint32_t channelLine;
        std::uint32_t noMapLine;
        std::uint32_t terminalLine;
    };

    ~tFpgaAIScanningFrontEndPrimitive() override;

    void auxOperation5(tStatus2& status) override;
    // The list programmed and settled; state 2. On a failure the registers written keep their values
    // and uncommit runs on a fresh status (state 1).
    void commit(tStatus2& status, std::uint32_t mode) override;
    void auxOperation7(tStatus2& status) override;
    void arm(tStatus2& status) override;
    void disarm(tStatus2& status) override;
    void auxOperation12(tStatus2& status) override;
    void auxOperation14(tStatus2& status) override;
    bool isUsable() const override;
    void startSettlingTimer(tStatus2& status) override;
    void programBypassEntry(std::uint32_t a1, std::uint32_t a2, std::uint32_t a3, std::uint32_t a4, std::uint32_t a5,
                            std::uint32_t a6, std::uint32_t rangeFlag, std::uint32_t gain, std::uint32_t a9,
                            tStatus2& status) override;
    void pushChannelEntry(std::uint32_t flag1, std::uint32_t flag2, std::uint32_t rangeFlag, std::uint32_t gain,
                          std::uint32_t type, std::int32_t bank, std::uint16_t channel, tStatus2& status) override;
    void endChannelProgram(tStatus2& status) override;
    // The settling time becomes at least the delay (time-unit code 2).
    virtual void noteSettlingTime(std::uint32_t delay, tStatus2& status);

    // The family's terminal table: D and X of the entry, carried over from the entries before it;
    // -50003 for terminals the table refuses.
    void mapTerminals(const tAIScanningFrontEndConfig& entry, std::uint32_t* differential, std::uint8_t* source,
                      tStatus2& status) const;

    std::uint8_t getLastSourceCode() const { return lastSourceCode_; }
    std::uint32_t getSettlingTime() const { return settlingTime_; }
    const tAIGainTable& getGainTable() const { return gains_; }
    const nQXVEXORLP100::tDeviceCaps* getCatalog() const { return catalog_; }

protected:
    // Caps and channel count from the catalog row (-50004 without its analog-input record); a gain
    // table of one entry per physical channel (-50352 when memory is short). A failure here leaves the
    // front end unusable (state 5); one of the base's construction returns at once. hasMap tells
    // whether the family got its register map.
    tFpgaAIScanningFrontEndPrimitive(const nQXVEXORLP100::tDeviceCaps* catalog, bool hasMap, const tReports& reports,
                                     nFpgaTerminal::tTable terminals, tStatus2& status);

    // The start of beginChannelProgram: false on an error status, and -50004 (false) without the
    // family's register map.
    bool canProgramChannels(tStatus2& status) const;

    // The start of programChannelList: the channel order cleared, the settling time back to 0, then
    // -50352 when the list lacks storage or the gain table is missing. False when the list cannot go on.
    bool beginListProgramming(tStatus2& status);
    // The entry's gain code; -50150 (false) for a range the caps lack or a physical channel beyond the
    // gain table, before anything of the entry is written.
    bool entryGain(const tAIScanningFrontEndConfig& entry, std::uint16_t* gain, tStatus2& status) const;
    // Each entry of the list in order: its terminals mapped, its gain code looked up, then
    // programEntry(physical channel, gain code) writes it. False when a gain lookup failed: the list
    // ends at that entry.
    template <class tProgramEntry>
    bool programEntries(std::uint32_t* differential, std::uint8_t* source, tStatus2& status,
                        tProgramEntry programEntry) {
        for (const tAIScanningFrontEndConfig& entry : list_.entries) {
            mapTerminals(entry, differential, source, status);
            const std::uint32_t channel = entry.physicalChannel;
            std::uint16_t gain = 0;
            if (!entryGain(entry, &gain, status)) return false;
            programEntry(channel, gain);
        }
        return true;
    }

    std::uint8_t lastSourceCode_;
    tAIGainTable gains_;
    std::uint32_t settlingTime_;
    const nQXVEXORLP100::tDeviceCaps* catalog_;

private:
    tReports reports_;
    nFpgaTerminal::tTable terminals_;
    bool hasMap_;
};

}  // namespace nQXVEXOP100
