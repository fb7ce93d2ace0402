// The block-specific half of an output timing engine's programming: what the output timing controller,
// written once for the analog-output and the digital-output block, reaches through this face (the
// block's reset, its trigger-select register and output-control word, and the code its Status_1 bit 25
// stands for). Sources and polarities are settings values; the block's enum translators turn them into
// field codes, and a value a translator refuses leaves its report and writes nothing.
//
// The operations take slots 0 to 9 in the order declared; the destructor comes after them. Every
// operation that takes a status does nothing when it already holds an error.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iKDX3OutputTranslator {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // 0: the block helper's reset.
    virtual void reset(tStatus2& status) = 0;
    // 1: trigger-select group 0 (bits 10-15 source, its polarity, bit 8 enabled when the source is not
    // 0), flushed.
    virtual void programTriggerSelect0(std::uint32_t source, std::uint32_t polarity, tStatus2& status) = 0;
    // 2: group 1 (bits 18-23 source, bit 17 polarity, bit 16 = third), flushed.
    virtual void programTriggerSelect1(std::uint32_t source, std::uint32_t polarity, std::uint32_t third,
                                       tStatus2& status) = 0;
    // 3: group 2 (bits 26-31 source, bit 25 polarity), flushed.
    virtual void programTriggerSelect2(std::uint32_t source, std::uint32_t polarity, tStatus2& status) = 0;
    // 4: a 16-bit write of value & 0xFFF to the block's output-control register, accessor flush.
    virtual void writeOutputControlValue(std::uint32_t value, tStatus2& status) = 0;
    // 5 to 7: shadow changes only, marked dirty and left for flushTriggerSelect.
    virtual void clearTriggerSelect2(tStatus2& status) = 0;
    virtual void setTriggerSelect0Enable(std::uint32_t flag, tStatus2& status) = 0;
    virtual void clearTriggerSelect1(tStatus2& status) = 0;
    // 8: the trigger-select register flushed (not forced), then the accessor.
    virtual void flushTriggerSelect(tStatus2& status) = 0;
    // 9: the code the block reports for its Status_1 bit 25 (analog output -200018, digital output
    // -200716).
    virtual std::int32_t getStatusBit25Code() = 0;

    virtual ~iKDX3OutputTranslator() = default;
};

}  // namespace nQXVEXOP100
