// Which copy of a flash section is read and which is written. A section has one copy (A) or two
// (A and B); each copy is valid when its record's CRC matches, and carries an unsigned write counter.
// The flash memory reads the copies, asks these rules and reports what they report under its own
// source (their codes and lines belong to the flash memory's copy choice).
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tCopyChoice {
public:
    enum tCopy : std::uint32_t { kCopyA = 0, kCopyB = 1, kNoCopy = 2 };

    // What the flash memory knows of one copy.
    struct tCopyState {
        bool valid;
        std::uint32_t counter;
    };

    // The copy to write and the counter it gets.
    struct tWrite {
        tCopy copy;
        std::uint32_t counter;
    };

    // Dual copy: both valid, the higher counter (a tie to B); one valid, that one; none: kNoCopy and
    // -200152. Single copy: A always; an invalid A adds warning +200045. b is not read then.
    static tCopy chooseReadCopy(bool dualCopy, const tCopyState& a, const tCopyState& b,
                                nQXHLOG100::tStatus2& status);

    // The copy not chosen for reading, with the read copy's counter + 1 (unsigned, so 0xFFFFFFFF
    // is followed by 0); none valid: kNoCopy and -200152. A single copy is written at A with its
    // stored counter + 1, or 0 when the status given already holds +200045 or +200055 (a count that
    // restarts on an invalid single copy); a dual copy always advances its counter.
    static tWrite chooseWriteCopy(bool dualCopy, const tCopyState& a, const tCopyState& b,
                                  nQXHLOG100::tStatus2& status);
};

}  // namespace nQXVEXOP100
