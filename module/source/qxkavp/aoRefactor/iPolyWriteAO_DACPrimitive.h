// A DAC that is written in one batch with its siblings: each DAC of an update queues its value, the
// last one writes the batch. Slots 14 and 15 follow those of iAO_DACPrimitive; the casts know this
// identity, then the DAC's. No DAC of the KDX3 boards is one, so the poly-write transfer's cast to it
// fails (-89000).
#pragma once

#include "qxadub/protons/containers/tVector.h"
#include "source/qxkavp/aoRefactor/iAO_DACPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class iPolyWriteAO_DACPrimitive : public iAO_DACPrimitive {
public:
    // A batch list: the words of the queued values in queueing order (its container carries the
    // allocation-failure flag the writer reports as -50352).
    using tBatch = nQXVEXOR100::nQXADUB000::tVector<std::uint32_t>;

    QX_CLASS_IDENTITY(iPolyWriteAO_DACPrimitive, iAO_DACPrimitive)

    ~iPolyWriteAO_DACPrimitive() override = default;

    // 14: adds this DAC's code to the batch (its addresses to the first list, its data to the second).
    virtual void queueValue(const std::int16_t* code, tBatch& first, tBatch& second, tStatus2& status) = 0;
    // 15: writes the whole batch.
    virtual void writeBatch(tBatch& first, tBatch& second, tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
