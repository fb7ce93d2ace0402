// What a software-timed analog-output transfer asks, after writing an update's DAC values, to make
// the DACs take them (a software update strobe), when its settings request it.
#pragma once

#include <qx/hlog/tStatus2.h>

namespace nQXVEXOR100 {

class iAOUpdateSource {
public:
    virtual ~iAOUpdateSource() = default;
    virtual void softwareUpdate(nQXHLOG100::tStatus2& status) = 0;

protected:
    iAOUpdateSource() = default;
    iAOUpdateSource(const iAOUpdateSource&) = default;
    iAOUpdateSource& operator=(const iAOUpdateSource&) = default;
};

}  // namespace nQXVEXOR100
