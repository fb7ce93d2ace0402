// A KDX3 calibration memory with checksummed regions: the raw memory interface plus the header
// parse that finds the three regions through the device-specific node, the region checksums, and
// the region getters.
#pragma once

#include "source/qxkavp/kdx3/eeprom/iBaseEEPROM.h"

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3EEPROMDeviceSpecificNode;

class iBaseKDX3EEPROM : public virtual iBaseEEPROM {
public:
    // Parses the header and sets up the regions.
    virtual void readHeader(nQXHLOG100::tStatus2& status) = 0;
    // Writes the region checksums when they are erased, else verifies them.
    virtual void initializeChecksums(nQXHLOG100::tStatus2& status) = 0;

    // Each gives 0 (null) when the status holds an error.
    virtual std::uint32_t getRegion0Start(nQXHLOG100::tStatus2& status) = 0;
    virtual std::uint32_t getRegion1Start(nQXHLOG100::tStatus2& status) = 0;
    virtual std::uint32_t getRegion2Start(nQXHLOG100::tStatus2& status) = 0;
    virtual std::uint32_t getRegion0Length(nQXHLOG100::tStatus2& status) = 0;
    virtual std::uint32_t getRegion1Length(nQXHLOG100::tStatus2& status) = 0;
    virtual std::uint32_t getRegion2Length(nQXHLOG100::tStatus2& status) = 0;
    // The parsed node; null before the parse.
    virtual tKDX3EEPROMDeviceSpecificNode* getDeviceSpecificNode(nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
