// The checks every supervisor command runs on its parameter blocks: that a block it needs is there,
// and, after a group of block reads or writes, what their block status says. A block reports into a
// plain code; its end-of-block failure (the block's error, or the same value as a warning) means the
// command's arguments do not fit the block, which the caller sees as an invalid argument.
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <qx/ven/iControlParameterBlock.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tParameterBlockValidateHelper {
public:
    // A null block: -50004. Nothing when the status holds an error.
    static void checkNotNull(const nQXVEN100::iControlParameterBlock* block, nQXHLOG100::tStatus2& status);
    // The end-of-block code (-88800 or +88800) becomes -50150; any other error is merged as it is
    // (code only); any other warning is dropped. Nothing when the status holds an error.
    static void checkBlockStatus(std::int32_t blockStatus, nQXHLOG100::tStatus2& status);

    static constexpr std::uint32_t kNullBlockLine = 30;
    static constexpr std::uint32_t kBlockEndLine = 61;
};

}  // namespace nQXVEXOR100
