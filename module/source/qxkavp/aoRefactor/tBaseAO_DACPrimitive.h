// A DAC whose value goes out at once: it has nothing to do when the task arms, starts, stops,
// disarms or cancels, so those five steps are empty here and each DAC keeps only its settings, its
// commit and uncommit, the value write and the reference ground.
#pragma once

#include "source/qxkavp/aoRefactor/iAO_DACPrimitive.h"

namespace nQXVEXOP100 {

class tBaseAO_DACPrimitive : public iAO_DACPrimitive {
public:
    QX_CLASS_IDENTITY(tBaseAO_DACPrimitive, iAO_DACPrimitive)

    ~tBaseAO_DACPrimitive() override = default;

    void arm(tStatus2&) override {}
    void start(tStatus2&) override {}
    void stop(tStatus2&) override {}
    void disarm(tStatus2&) override {}
    void cancel(tStatus2&) override {}

protected:
    tBaseAO_DACPrimitive() = default;
};

}  // namespace nQXVEXOP100
