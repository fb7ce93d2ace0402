/*
 * Turns the caller's settings into field stores on the register shadows of the analog-input map
 * and then flushes them to the hardware. The programming calls follow one pattern: do nothing on
 * an error status, build the complete register value, flush it once, and in most cases finish with
 * flushBlock on the map's accessor. Writes to the configuration FIFO and its bypass are forced,
 * while mode and trigger registers are flushed without force. reset differs in that it changes
 * only shadows, so its zeros go out with later flushes.
 */
#include "qxkdx3/tKDX3AIHelper.h"

#include "qxkdx3/helperSequences.h"

namespace nQXKDX3100 {

using namespace nHelperSequence;

namespace {
constexpr std::uint16_t kConfigurationMemoryReset = 0x10;
constexpr std::uint32_t kAnalogInputMode1Bit0 = 1;

// Bypass register: {word, first register bit, bits taken from the word}, in the order stored.
struct tBypassField {
    std::uint32_t word;
    std::uint32_t lowBit;
    std::uint32_t bits;
};
// The fields fill bits 0 to 22 without gap or overlap, but not in word order: word 2 sits at bits
// 13-14, after word 4, and word 6 comes last at bit 22.
constexpr tBypassField kBypassFields[] = {
    {0, 0, 3}, {1, 3, 4}, {3, 7, 3}, {4, 10, 3}, {2, 13, 2}, {5, 15, 3}, {7, 18, 3}, {8, 21, 1}, {6, 22, 1},
};

// Entry register: {high bit, low bit} of words 0 to 6.
struct tEntryField {
    std::uint32_t high;
    std::uint32_t low;
};
// The index is the word number, and the fields cover bits 14 to 0. Words {0, 0, 1, 2, 0, 1, 3}
// give 0x1000 + 0x400 + 0x10 + 0x3 = 0x1413.
constexpr tEntryField kEntryFields[7] = {{14, 14}, {13, 13}, {12, 12}, {11, 9}, {8, 6}, {5, 4}, {3, 0}};
}  // namespace

// The timer helper works on the InTimer inside the same map, so the map must not be null and must
// outlive this object.
tKDX3AIHelper::tKDX3AIHelper(tAI* aiMap) : map(aiMap), inTimer(&aiMap->InTimer, kAnalogInputMode1Bit0) {}

void tKDX3AIHelper::writeConfigFIFOEntry(std::uint32_t entry, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // Only the low 16 bits are used: 0x12345 is stored as 0x2345.
    map->AI_Config_FIFO_Data_Register.setRegister(static_cast<std::uint16_t>(entry), &status);
    // The write is forced because equal entries in a row are still separate entries. Unlike
    // pushConfigFIFOEntry, this does not end with flushBlock.
    map->AI_Config_FIFO_Data_Register.flush(&status, true);
}

void tKDX3AIHelper::pushConfigFIFOEntry(const tConfigFIFOEntry& entry, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    auto& data = map->AI_Config_FIFO_Data_Register;
    for (std::uint32_t i = 0; i < 7; ++i)
        storeBits(data, kEntryFields[i].high, kEntryFields[i].low, entry.words[i], &status);
    // All seven fields are gathered before this single write; flushing inside the loop would send
    // half-built entries.
    data.flush(&status, true);
    flushBlock(map->accessor, &status);
}

// Each bit is its own field store.
void tKDX3AIHelper::programConfigFIFOBypass(const tConfigFIFOBypass& bypass, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    auto& reg = map->AI_Config_FIFO_Bypass_Register;
    // Word 1 with value 5 sets register bits 3 and 5 and clears 4 and 6. Bits beyond a field's
    // width are dropped: word 8 with value 3 sets bit 21 only.
    for (const tBypassField& field : kBypassFields)
        for (std::uint32_t i = 0; i < field.bits; ++i)
            storeBit(reg, field.lowBit + i, bypass.words[field.word] >> i, &status);
    // The enable goes out in the same write as the fields, so the bypass is not switched on with
    // older settings.
    reg.setBypassEnable(1, &status);
    reg.flush(&status, true);
    flushBlock(map->accessor, &status);
}

void tKDX3AIHelper::programTriggerSelect0(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                                          nQXHLOG100::tStatus2& status) {
    programInputTriggerGroup(map->AI_Trigger_Select_Register, map->accessor, 0, source, polarity, edge, &status);
}

void tKDX3AIHelper::programTriggerSelect1(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                                          nQXHLOG100::tStatus2& status) {
    programInputTriggerGroup(map->AI_Trigger_Select_Register, map->accessor, 1, source, polarity, edge, &status);
}

void tKDX3AIHelper::programTriggerSelect2(std::uint32_t source, std::uint32_t polarity,
                                          nQXHLOG100::tStatus2& status) {
    // Groups 2 and 3 take no edge from the caller; 0 is passed for it.
    programInputTriggerGroup(map->AI_Trigger_Select_Register, map->accessor, 2, source, polarity, 0, &status);
}

void tKDX3AIHelper::programTriggerSelect3(std::uint32_t source, std::uint32_t polarity,
                                          nQXHLOG100::tStatus2& status) {
    programInputTriggerGroup(map->AI_Trigger_Select_Register, map->accessor, 3, source, polarity, 0, &status);
}

void tKDX3AIHelper::programTriggerSelectReg2Group2(std::uint32_t source, std::uint32_t polarity, std::uint32_t edge,
                                                   nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    auto& reg = map->AI_Trigger_Select_Register2;
    // The source is cut to six bits, so 0x45 selects 0x05. Edge and polarity are handed on as
    // given.
    reg.setGroup2Source(source & 0x3F, &status);
    reg.setGroup2Edge(edge, &status);
    reg.setGroup2Polarity(polarity, &status);
    reg.flush(&status, false);
    flushBlock(map->accessor, &status);
}

void tKDX3AIHelper::programDataMode(std::uint32_t flag, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    map->AI_Data_Mode_Register.setSampleWidth(flag, &status);
    map->AI_Data_Mode_Register.flush(&status, false);
    flushBlock(map->accessor, &status);
    // The reset write below is made only after the new width went out without an error.
    if (status.isFatal()) return;
    map->InTimer.Reset_Register.writeRegister(kConfigurationMemoryReset, &status);
    flushBlock(map->accessor, &status);
}

// The shadows of the input timer are not touched here; inTimer has to be handled separately.
void tKDX3AIHelper::reset(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tAI& m = *map;
    m.AI_Config_FIFO_Bypass_Register.setRegister(0, &status);
    m.AI_Config_Polarity_Register.setRegister(0, &status);
    m.AI_Serial_Clock_Protocol_Register.setRegister(0, &status);
    m.AI_Serial_CS_Protocol_Register.setRegister(0, &status);
    m.AI_Serial_Data_Input_Protocol_Register.setRegister(0, &status);
    m.AI_Serial_Control_Register.setRegister(0, &status);
    m.AI_Serial_Conversion_Count_Register.setRegister(0, &status);
    m.AI_Serial_Clock_Counter_Register.setRegister(0, &status);
    m.AI_ADC_Configuration_Register.setRegister(0, &status);
    m.AI_End_of_Convert_Register.setRegister(0, &status);
    // Without a flush this only clears the shadow, so no zero entry is pushed into the FIFO.
    m.AI_Config_FIFO_Data_Register.setRegister(0, &status);
    for (auto& element : m.AI_Static_Control_i_t) element.setRegister(0, &status);
    m.AI_Data_Mode_Register.setRegister(0, &status);
    m.AI_Trigger_Select_Register.setRegister(0, &status);
    m.AI_Trigger_Select_Register2.setRegister(0, &status);
    // This gets just the accessor and knows nothing of the shadows, so it does not send the zeros
    // set above.
    flushBlock(m.accessor, &status);
}

}  // namespace nQXKDX3100
