/*
 * Writes the analog-output channel order straight to the hardware and clears the block's register
 * shadows. The trigger-select sequences come from the base class, which also holds the map used
 * here. writeChannelOrder takes effect at once, whereas after reset the caller still has to flush
 * the registers.
 */
#include "qxkdx3/tKDX3AOHelper.h"

#include "qxkdx3/outputTriggerGroups.h"

namespace nQXKDX3100 {

using namespace nHelperSequence;

namespace {
constexpr std::uint32_t kStartChannelOrder = 1;
constexpr std::uint32_t kChannelMask = 0xF;
constexpr std::uint8_t kBankIdle = 0x80;
}  // namespace

tKDX3AOHelper::tKDX3AOHelper(tAO* aoMap) : tKDX3TriggerSelectGroups(aoMap), outTimer(&aoMap->OutTimer) {}

void tKDX3AOHelper::writeChannelOrder(const nQXVEXOR100::nQXADUB000::tVector<std::uint32_t>& channels,
                                      nQXHLOG100::tStatus2& status) {
    writeChannelOrder(channels.data(), channels.size(), status);
}

// With a count of 0 the control word is still written and channels is not read. Entries are masked
// to four bits, so 0x12 goes out as 2, and duplicates are written as they come.
void tKDX3AOHelper::writeChannelOrder(const std::uint32_t* channels, std::size_t count,
                                      nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    map->AO_Config_Control_Register.writeRegister(kStartChannelOrder, &status);
    // The status is checked before each entry, so a failed write ends the list early.
    for (std::size_t i = 0; i < count && !status.isFatal(); ++i)
        map->AO_Order_Config_Data_Register.writeRegister(channels[i] & kChannelMask, &status);
    flushBlock(map->accessor, &status);
}

// The registers used by writeChannelOrder and the output timer are not part of this reset.
void tKDX3AOHelper::reset(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tAO& m = *map;
    m.AO_Trigger_Select_Register.setRegister(0, &status);
    for (auto& bank : m.AO_Config_Bank_t) bank.setRegister(kBankIdle, &status);
    m.AO_Serial_Control_Register.setRegister(0, &status);
    m.AO_Serial_Clock_Counter_Register.setRegister(0, &status);
    m.AO_Serial_Data_Structure_0_Register.setRegister(0, &status);
    m.AO_Serial_Data_Structure_1_Register.setRegister(0, &status);
    m.AO_Serial_Data_Structure_2_Register.setRegister(0, &status);
    m.AO_DMA_Select_Register.setRegister(0, &status);
    m.AO_Calibration_Register.setRegister(0, &status);
    m.AO_DAC_Config_Register.setRegister(0, &status);
    m.AO_Polarity_Config_Register.setRegister(0, &status);
}

}  // namespace nQXKDX3100
