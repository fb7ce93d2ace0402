// The register sequences of the analog-output block: the channel order, the trigger-select groups
// and the block's reset, with the helper of its output timer.
#pragma once

#include "qxadub/protons/containers/tVector.h"
#include "qxkdx3/tAO.gen.h"
#include "qxkdx3/tKDX3OutTimerHelper.h"
#include "qxkdx3/tKDX3TriggerSelectGroups.h"

#include <qx/hlog/tStatus2.h>

#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {

class tKDX3AOHelper : public tKDX3TriggerSelectGroups<tAO, &tAO::AO_Trigger_Select_Register, tTriggerSide::kOutput> {
public:
    explicit tKDX3AOHelper(tAO* map);

    // The control word, then each channel's low four bits, in order.
    void writeChannelOrder(const nQXVEXOR100::nQXADUB000::tVector<std::uint32_t>& channels,
                           nQXHLOG100::tStatus2& status);
    // The same over count entries (a settings record's vector), without a copy.
    void writeChannelOrder(const std::uint32_t* channels, std::size_t count, nQXHLOG100::tStatus2& status);
    // Clears the block's writable shadows (banks to 0x80) and leaves them dirty; nothing is written.
    void reset(nQXHLOG100::tStatus2& status);

    tKDX3OutTimerHelper outTimer;
};

}  // namespace nQXKDX3100
