// A static digital primitive of the KDX3 (the main port, the PFI lines, the latched readers): lines
// read and written at once, their direction and use, the sample format of the correlated engines,
// and the reset to a line-state record. Bit i of a mask or value is line i.
//
// Slots in order: 0 readLines, 1 writeLines, 2 setLineDirection, 3-4 destructors, 5-6 the identity
// casts (this class's own identity only), 7 applyLineStates, 8 setSampleWidth, 9
// selectFullWidthOutput, 10 captureInputs. Every operation does nothing (and answers false) when the
// status already holds an error.
#pragma once

#include "qxtexhun/classIdentity.h"

#include <qx/hej/iImmedDigPrim.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

// What setLineDirection's line use asks for; any other value changes no mask.
namespace nLineUse {
inline constexpr std::uint32_t kStaticInput = 0;
inline constexpr std::uint32_t kStaticOutput = 1;
inline constexpr std::uint32_t kCorrelatedInput = 6;
inline constexpr std::uint32_t kCorrelatedOutput = 7;
}  // namespace nLineUse

// The state applyLineStates puts the lines in: the lines that become inputs, and the levels the
// others drive. Word 0 belongs to the callers and is not read.
struct tLineStateRecord {
    std::uint32_t word0;
    std::uint32_t inputLines;
    std::uint32_t outputValues;
};

// The built-in record: every line an input.
inline constexpr tLineStateRecord kDefaultLineStates{1, 0xFFFFFFFFu, 0};

class iKDX3ImmedDigPrim : public nQXHEJ100::iImmedDigPrim {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // 0: *value = the lines of mask as they read now (0 outside the mask).
    bool readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) override = 0;
    // 1: the lines of mask take their bits of value; the others keep their level.
    bool writeLines(std::uint32_t mask, std::uint32_t value, tStatus2& status) override = 0;
    // 2: the lines of mask take the line use (nLineUse).
    void setLineDirection(std::uint32_t mask, std::uint32_t lineUse, tStatus2& status) override = 0;
    // 3, 4
    ~iKDX3ImmedDigPrim() override = default;
    // 5, 6
    QX_CLASS_IDENTITY(iKDX3ImmedDigPrim)
    // 7: the record's state, or kDefaultLineStates when useRecord is false.
    virtual void applyLineStates(const tLineStateRecord* record, bool useRecord, tStatus2& status) = 0;
    // 8: bytes per correlated sample and the lane, kept for the next correlated direction change of
    // the line use (6: the input pair, any other value the output pair).
    virtual void setSampleWidth(std::uint32_t width, std::uint32_t lane, std::uint32_t lineUse, tStatus2& status) = 0;
    // 9: the correlated output engine writes whole 32-bit port words, from an empty FIFO.
    virtual void selectFullWidthOutput(tStatus2& status) = 0;
    // 10: the output latch takes the levels the lines read now.
    virtual void captureInputs(tStatus2& status) = 0;

protected:
    iKDX3ImmedDigPrim() = default;
};

}  // namespace nQXVEXOP100
