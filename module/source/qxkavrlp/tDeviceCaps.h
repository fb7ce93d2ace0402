// One row of the device catalog: what a model is (family, bus) and its capability records, which are
// null where the model lacks the function. Constant catalog data, without virtual operations; rows and
// records live from load to unload and are held without ownership.
#pragma once

#include "source/qxkavrlp/tAICaps.h"
#include "source/qxkavrlp/tAOCaps.h"
#include "source/qxkavrlp/tBusCaps.h"
#include "source/qxkavrlp/tCDIOCaps.h"
#include "source/qxkavrlp/tCalibrationCaps.h"
#include "source/qxkavrlp/tCounterCaps.h"
#include "source/qxkavrlp/tDIOCaps.h"
#include "source/qxkavrlp/tEEPROMCaps.h"
#include "source/qxkavrlp/tRoutingCaps.h"

#include <cstdint>

namespace nQXVEXORLP100 {

struct tDeviceCaps {
    const char* modelName;
    // (PCI subsystem id << 16) + 0xC4C4 on plug-in and PXI Express rows; the USB product id on USB rows.
    std::uint32_t productKey;
    char chipTag[4];              // "kdx3"; not read
    char familyTag[8];            // " vxrzenk" and the like (leading blank); not read
    std::uint8_t flags[4];        // not read
    std::uint32_t wordA;          // 25, 23 or 5; not read
    std::uint32_t wordB;          // 1; not read
    const char* pinoutHelpTopic;  // not read
    const tCounterCaps* counters;
    const tAICaps* analogInput;
    const tAOCaps* analogOutput;  // null: the model has no analog output
    const tDIOCaps* digitalIO;
    const tEEPROMCaps* eeprom;
    const tCalibrationCaps* calibration;
    const tRoutingCaps* routing;
    const tCDIOCaps* correlatedDigitalIO;  // only its presence is read
    const void* furtherCaps[5];            // not read
    const tBusCaps* bus;                   // never null in a catalog row
    std::uint32_t wordC;                   // not read
    char familyPrefix[4];                  // not read
    std::uint32_t versionWord;             // not read
    std::uint32_t flagWord;                // not read
    const char* displayName;               // not read

    // The bus record's first word; 0 for a record without bus record (which no catalog row is).
    std::uint32_t busKind() const { return bus != nullptr ? bus->busKind : 0; }
};

}  // namespace nQXVEXORLP100
