// Closes a calibration memory when it goes out of scope: the close runs on a fresh status that is
// merged into the caller's afterwards, so an error the caller holds stays the first one.
#pragma once

#include "qxquarl/status/tStatus2.h"

namespace nQXVEXOP100 {

class iBaseEEPROM;

namespace nCustomUserInformation {

class tAutoEEPROMCloser {
public:
    // Neither is owned; both must outlive the closer.
    tAutoEEPROMCloser(iBaseEEPROM* memory, nQXHLOG100::tStatus2* status) : memory_(memory), status_(status) {}
    ~tAutoEEPROMCloser();
    tAutoEEPROMCloser(const tAutoEEPROMCloser&) = delete;
    tAutoEEPROMCloser& operator=(const tAutoEEPROMCloser&) = delete;

private:
    iBaseEEPROM* memory_;
    nQXHLOG100::tStatus2* status_;
};

}  // namespace nCustomUserInformation
}  // namespace nQXVEXOP100
