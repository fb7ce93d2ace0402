// One DAC of the KDX3's analog-output block: its configuration byte (bank register) programmed from
// its settings, its direct-data word written at once, the block's reference-ground bit, and, on
// boards whose DACs are coupled to analog input, one static-control bit of the analog-input block.
// The subsystem makes one per channel with the channel's calibration word, which it outputs at once.
#pragma once

#include "qxkdx3/tAI.gen.h"
#include "qxkdx3/tAO.gen.h"
#include "source/qxkavp/aoRefactor/tBaseAO_DACPrimitive.h"

#include <qx/hlog/tStatus2.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3AO_DACPrimitive : public tBaseAO_DACPrimitive {
public:
    QX_CLASS_IDENTITY(tKDX3AO_DACPrimitive, tBaseAO_DACPrimitive)

    // Stores its arguments; with a clean status it programs the defaults (bank byte 0x80) and writes
    // the calibration word. A channel beyond the block's bank registers (or, coupled, beyond its
    // analog-input bits) is refused with -50003 from the map it does not fit; a null map (the AI map
    // only when coupled) with -50004.
    tKDX3AO_DACPrimitive(nQXKDX3100::tAO* aoMap, nQXKDX3100::tAI* aiMap, std::uint32_t channel,
                         std::uint32_t aiCoupling, std::int16_t calibrationWord, tStatus2& status);
    ~tKDX3AO_DACPrimitive() override;
    tKDX3AO_DACPrimitive(const tKDX3AO_DACPrimitive&) = delete;
    tKDX3AO_DACPrimitive& operator=(const tKDX3AO_DACPrimitive&) = delete;

    // Through the platform allocator (flags 4): null at once on an error status, -50352 when short.
    static void* operator new(std::size_t size, tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    void setSettings(const nQXVEXOR100::tAO_DACConfig& settings, tStatus2& status) override;
    // program; a failure is undone by uncommit on a fresh status, so bit 6 ends cleared.
    void commit(tStatus2& status) override;
    // Bit 6 of the bank byte cleared, flushed, then the block.
    void uncommit(tStatus2& status) override;
    // The code sign-extended to 32 bits into the channel's direct-data word.
    std::uint32_t writeValue(const std::int16_t* code, tStatus2& status) override;
    // Bit 0 of the block's calibration register (AO_RefGround), flushed, then the block.
    void setRefGround(std::uint32_t flag, tStatus2& status) override;

    // The bank byte from the settings: bit 6, bit 7, bits 3-5 and bits 0-2 in that order, each step
    // skipped once the status holds an error; flush, block flush; then the coupled analog-input bit.
    void program(tStatus2& status);
    // The three-bit codes of the two select settings for this DAC's channel: values 8 to 11 name
    // channels 0 to 3 of the block, and a DAC cannot name itself. A value without a code reports its
    // error and gives 0.
    std::uint32_t encodeSelectHigh(std::int32_t value, tStatus2& status) const;
    std::uint32_t encodeSelectLow(std::int32_t value, tStatus2& status) const;

    std::uint32_t getChannel() const { return channel_; }
    std::uint32_t getAICoupling() const { return aiCoupling_; }
    const nQXVEXOR100::tAO_DACConfig& getSettings() const { return settings_; }

private:
    // False after -50004 when the DAC has no AO map.
    bool hasAOMap(tStatus2& status) const;
    // The channel's bank register, or null after -50004 (no map) or -50003 (the AO map's identifier
    // check: the channel has no bank register).
    nQXKDX3100::tAO::tAO_Config_Bank_t* bankOrReport(tStatus2& status);
    // The channel's static-control register of the analog-input block, or null after -50004 (no AI
    // map) or -50003 (the AI map's check: no element 4 + channel).
    nQXKDX3100::tAI::tAI_Static_Control_i_t* couplingOrReport(tStatus2& status);

    nQXKDX3100::tAO* aoMap_;  // not owned
    nQXKDX3100::tAI* aiMap_;  // not owned
    std::uint32_t channel_;
    std::uint32_t aiCoupling_;
    nQXVEXOR100::tAO_DACConfig settings_;
};

}  // namespace nQXVEXOP100
