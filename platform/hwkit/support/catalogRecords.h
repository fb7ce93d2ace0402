// Catalog rows for tests: one row per family with the capability records the primitives and boards
// read, holding the values the catalog gives for its models (range-code tables, differential pair
// offset, settling delays, converter counts, calibration and storage records). Model names and product
// keys are made up. Header-only constant data.
#pragma once

#include "source/qxkavrlp/tDeviceCaps.h"

#include <cstdint>

namespace qxtest::catalog {

using nQXVEXORLP100::tAIFrontEndCaps;
using nQXVEXORLP100::tInterval;

// Symmetric ranges in volts (unit code 1).
constexpr tInterval volts(std::int32_t mantissa, std::int16_t exponent = 0) {
    return {{-mantissa, exponent, 1}, {mantissa, exponent, 1}};
}
inline constexpr tInterval kPlusMinus10V = volts(10);
inline constexpr tInterval kPlusMinus5V = volts(5);
inline constexpr tInterval kPlusMinus2V = volts(2);
inline constexpr tInterval kPlusMinus1V = volts(1);
inline constexpr tInterval kPlusMinus500mV = volts(500, -3);
inline constexpr tInterval kPlusMinus200mV = volts(200, -3);
inline constexpr tInterval kPlusMinus100mV = volts(100, -3);

// The five range-code tables of the catalog, each ended by a null range.
inline constexpr tAIFrontEndCaps::tRangeCode kZenkFourRangeCodes[] = {
    {&kPlusMinus10V, 0, 0}, {&kPlusMinus5V, 1, 0}, {&kPlusMinus1V, 4, 0}, {&kPlusMinus200mV, 5, 0}, {nullptr, 0, 0}};
inline constexpr tAIFrontEndCaps::tRangeCode kZenkTarvelRangeCodes[] = {
    {&kPlusMinus10V, 1, 0},   {&kPlusMinus5V, 2, 0},    {&kPlusMinus2V, 3, 0},    {&kPlusMinus1V, 4, 0},
    {&kPlusMinus500mV, 5, 0}, {&kPlusMinus200mV, 6, 0}, {&kPlusMinus100mV, 7, 0}, {nullptr, 0, 0}};
inline constexpr tAIFrontEndCaps::tRangeCode kStudentRangeCodes[] = {
    {&kPlusMinus10V, 5, 0}, {&kPlusMinus2V, 6, 0}, {nullptr, 0, 0}};
inline constexpr tAIFrontEndCaps::tRangeCode kQuentaMalvoraRangeCodes[] = {
    {&kPlusMinus10V, 1, 0}, {&kPlusMinus5V, 0, 0}, {&kPlusMinus2V, 2, 0}, {&kPlusMinus1V, 3, 0}, {nullptr, 0, 0}};
inline constexpr tAIFrontEndCaps::tRangeCode kSolvanderRangeCodes[] = {
    {&kPlusMinus10V, 3, 0}, {&kPlusMinus5V, 2, 0}, {&kPlusMinus2V, 1, 0}, {&kPlusMinus1V, 0, 0}, {nullptr, 0, 0}};

inline constexpr const tInterval* kZenkTarvelRanges[] = {&kPlusMinus10V,   &kPlusMinus5V,    &kPlusMinus2V,
                                                         &kPlusMinus1V,    &kPlusMinus500mV, &kPlusMinus200mV,
                                                         &kPlusMinus100mV, nullptr};
inline constexpr const tInterval* kFourRanges[] = {&kPlusMinus10V, &kPlusMinus5V, &kPlusMinus2V, &kPlusMinus1V,
                                                   nullptr};

inline constexpr tAIFrontEndCaps::tRangeSet kZenkTarvelRangeSet{kZenkTarvelRanges, kZenkTarvelRangeCodes};
inline constexpr tAIFrontEndCaps::tRangeSet kQuentaMalvoraRangeSet{kFourRanges, kQuentaMalvoraRangeCodes};
inline constexpr tAIFrontEndCaps::tRangeSet kSolvanderRangeSet{kFourRanges, kSolvanderRangeCodes};

// Front-end capabilities: the KDX3 families are differential with partner channel + 8; the FPGA
// families clear the flag, have no pair record and give four settling delays (time-unit code 2).
inline constexpr tAIFrontEndCaps::tPairCaps kPairOffset8{{0, 0, 0}, 8};
inline constexpr tAIFrontEndCaps::tSettlingDelays kFpgaSettlingDelays = {20000, 100000, 100000, 10000};
inline constexpr tAIFrontEndCaps kZenkFrontEnd{1, {}, &kPairOffset8, nullptr, {}, &kZenkTarvelRangeSet};
inline constexpr tAIFrontEndCaps kQuentaFrontEnd{0, {}, nullptr, &kFpgaSettlingDelays, {}, &kQuentaMalvoraRangeSet};
inline constexpr tAIFrontEndCaps kSolvanderFrontEnd{0, {}, nullptr, &kFpgaSettlingDelays, {}, &kSolvanderRangeSet};

inline constexpr nQXVEXORLP100::tAICaps::tFrontEndPair kZenkFrontEndPair{nullptr, &kZenkFrontEnd};
inline constexpr nQXVEXORLP100::tAICaps::tFrontEndPair kQuentaFrontEndPair{nullptr, &kQuentaFrontEnd};
inline constexpr nQXVEXORLP100::tAICaps::tFrontEndPair kSolvanderFrontEndPair{nullptr, &kSolvanderFrontEnd};

inline constexpr nQXVEXORLP100::tAICaps::tClassNames kZenkAIClassNames{
    {"", "", "", "", "", "", "", "nQXVEXOP100::tZenkAIScanningFrontEndPrimitive"}};
inline constexpr nQXVEXORLP100::tAICaps::tClassNames kTarvelAIClassNames{
    {"", "", "", "", "", "", "", "nQXVEXOP100::tTarvelAIScanningFrontEndPrimitive"}};
inline constexpr nQXVEXORLP100::tAICaps::tClassNames kFpgaAIClassNames{{"", "", "", "", "", "", "", ""}};

inline constexpr const char* kAPFI0[] = {"APFI0", nullptr};
inline constexpr const char* kAPFI0And1[] = {"APFI0", "APFI1", nullptr};
inline constexpr nQXVEXORLP100::tAnalogTriggerCaps kAnalogTrigger{16, kAPFI0, 250000};

inline constexpr nQXVEXORLP100::tAICaps kZenkAI{1,       &kZenkFrontEndPair, {}, &kAnalogTrigger, {},
                                                nullptr, &kZenkAIClassNames, {}};
inline constexpr nQXVEXORLP100::tAICaps kTarvelAI{1,       &kZenkFrontEndPair,   {}, nullptr, {},
                                                  nullptr, &kTarvelAIClassNames, {}};
inline constexpr nQXVEXORLP100::tAICaps kQuentaAI{8,       &kQuentaFrontEndPair, {}, &kAnalogTrigger, {},
                                                  nullptr, &kFpgaAIClassNames,   {}};
inline constexpr nQXVEXORLP100::tAICaps kMalvoraAI{32,      &kQuentaFrontEndPair, {}, &kAnalogTrigger, {},
                                                   nullptr, &kFpgaAIClassNames,   {}};
inline constexpr nQXVEXORLP100::tAICaps kSolvanderAI{8,       &kSolvanderFrontEndPair, {}, &kAnalogTrigger, {},
                                                     nullptr, &kFpgaAIClassNames,      {}};

inline constexpr nQXVEXORLP100::tAOCaps kZenkAO{{2, 16, 8191, 256}, 2, 1, {}, kAPFI0And1, 0, 0, {}};
inline constexpr nQXVEXORLP100::tAOCaps kQuentaAO{{2, 16, 8191, 256}, 4, 1, {}, kAPFI0And1, 0, 1, {}};
inline constexpr nQXVEXORLP100::tAOCaps kTarvelAO{{2, 16, 65535, 256}, 32, 4, {}, nullptr, 0, 0, {}};

inline constexpr nQXVEXORLP100::tDIOPortCaps kPort32{
    1, 32, {2, 0}, "nQXVEXOR100::tKDX3CDIOImmedDigSupervisor", {}, "nQXVEXOR100::tKDX3CDIOUserImmedDigSupervisor",
    {}};
inline constexpr nQXVEXORLP100::tDIOPortCaps kPort8{1,  8,  {2, 0}, "nQXVEXOR100::tKDX3CDIOImmedDigSupervisor",
                                                    {}, "", {}};
inline constexpr nQXVEXORLP100::tDIOPortCaps kPFIPort{1, 8, {2, 0}, "nQXVEXOR100::tKDX3PFIDigSupervisor", {}, "", {}};
inline constexpr const nQXVEXORLP100::tDIOPortCaps* kPorts32[] = {&kPort32, &kPFIPort, nullptr};
inline constexpr const nQXVEXORLP100::tDIOPortCaps* kPorts8[] = {&kPort8, &kPFIPort, nullptr};
inline constexpr nQXVEXORLP100::tDIOCaps kDIOWithPRAX{kPorts32, 1, 2};
inline constexpr nQXVEXORLP100::tDIOCaps kDIOWithoutPRAX{kPorts8, 0, 2};

inline constexpr nQXVEXORLP100::tEEPROMCaps kZenkEEPROM{"nQXVEXOR100::tEEPROMSupervisor", 3, 2048};
inline constexpr nQXVEXORLP100::tEEPROMCaps kQuentaEEPROM{"nQXVEXOR100::tEEPROMSupervisor", 4, 1048576};
inline constexpr nQXVEXORLP100::tEEPROMCaps kTarvelEEPROM{"nQXVEXOR100::tEEPROMSupervisor", 10, 4194304};

// {words, X8, X12, word, sensor kind, flags, range-group flag, group size}
inline constexpr nQXVEXORLP100::tCalibrationCaps kZenkCalibration{{}, 0, 0, 0, 1, {}, 0, 0};
inline constexpr nQXVEXORLP100::tCalibrationCaps kQuentaCalibration{{}, 196, 46, 0, 2, {}, 0, 0};
inline constexpr nQXVEXORLP100::tCalibrationCaps kMalvoraCalibration{{}, 196, 46, 0, 4, {}, 1, 8};
inline constexpr nQXVEXORLP100::tCalibrationCaps kTarvelCalibration{{}, 3138, 270, 0, 1, {}, 0, 0};
inline constexpr nQXVEXORLP100::tCalibrationCaps kSolvanderCalibration{{}, 196, 46, 0, 2, {}, 0, 0};

inline constexpr nQXVEXORLP100::tCounterCaps::tBlock kCounterBlock{4, 0, 128};
inline constexpr nQXVEXORLP100::tCounterCaps kCounters{&kCounterBlock, {1, 1}};
inline constexpr nQXVEXORLP100::tCDIOCaps kCDIO{{255, 2047, 4}, {}};
inline constexpr std::uint16_t kStreamParameters[2] = {512, 512};
inline constexpr nQXVEXORLP100::tBusCaps kPlugInBus{7, {}, {}, &kStreamParameters};
inline constexpr nQXVEXORLP100::tBusCaps kPXIExpressBus{8, {}, {}, &kStreamParameters};

inline constexpr nQXVEXORLP100::tRoutingCaps kZenkPXIRouting{"nQXVEXOR100::tZenkPXIRoutableRegistrar", {}};
inline constexpr nQXVEXORLP100::tRoutingCaps kQuentaVORTRouting{"nQXVEXOR100::tQuentaVORTRoutableRegistrar", {}};
inline constexpr nQXVEXORLP100::tRoutingCaps kMalvoraPXIRouting{"nQXVEXOR100::tQuentaPXIRoutableRegistrar", {}};
inline constexpr nQXVEXORLP100::tRoutingCaps kTarvelVORTRouting{
    "nQXVEXOR100::tTarvelSinglePFIPortVORTRoutableRegistrar", {}};
inline constexpr nQXVEXORLP100::tRoutingCaps kSolvanderRouting{"nQXVEXOR100::tSolvanderPXIRoutableRegistrar", {}};

constexpr std::uint32_t pciKey(std::uint32_t subsystemId) { return (subsystemId << 16) + 0xC4C4u; }

constexpr nQXVEXORLP100::tDeviceCaps row(const char* model, std::uint32_t key, const char (&family)[9],
                                         const nQXVEXORLP100::tAICaps* ai, const nQXVEXORLP100::tAOCaps* ao,
                                         const nQXVEXORLP100::tDIOCaps* dio, const nQXVEXORLP100::tEEPROMCaps* eeprom,
                                         const nQXVEXORLP100::tCalibrationCaps* calibration,
                                         const nQXVEXORLP100::tRoutingCaps* routing,
                                         const nQXVEXORLP100::tBusCaps* bus, std::uint32_t wordA = 25) {
    return {model,
            key,
            {'k', 'd', 'x', '3'},
            {family[0], family[1], family[2], family[3], family[4], family[5], family[6], family[7]},
            {1, 0, 0, 0},
            wordA,
            1,
            "pinout",
            &kCounters,
            ai,
            ao,
            dio,
            eeprom,
            calibration,
            routing,
            &kCDIO,
            {},
            bus,
            1,
            {family[0], family[1], family[2], family[3]},
            0x01000000,
            1,
            model};
}

inline constexpr nQXVEXORLP100::tDeviceCaps kZenkRow =
    row("Zenk test board", pciKey(0x7A01), " vxrzenk", &kZenkAI, &kZenkAO, &kDIOWithPRAX, &kZenkEEPROM,
        &kZenkCalibration, &kZenkPXIRouting, &kPXIExpressBus);
inline constexpr nQXVEXORLP100::tDeviceCaps kQuentaRow =
    row("Quenta test board", pciKey(0x7A02), " vxrqnta", &kQuentaAI, &kQuentaAO, &kDIOWithPRAX, &kQuentaEEPROM,
        &kQuentaCalibration, &kQuentaVORTRouting, &kPlugInBus);
inline constexpr nQXVEXORLP100::tDeviceCaps kMalvoraRow =
    row("Malvora test board", pciKey(0x7A03), " vxrmlvr", &kMalvoraAI, &kQuentaAO, &kDIOWithPRAX, &kQuentaEEPROM,
        &kMalvoraCalibration, &kMalvoraPXIRouting, &kPXIExpressBus);
inline constexpr nQXVEXORLP100::tDeviceCaps kTarvelRow =
    row("Tarvel test board", pciKey(0x7A04), " vxrtrvl", &kTarvelAI, &kTarvelAO, &kDIOWithoutPRAX, &kTarvelEEPROM,
        &kTarvelCalibration, &kTarvelVORTRouting, &kPlugInBus, 5);
inline constexpr nQXVEXORLP100::tDeviceCaps kSolvanderRow =
    row("Solvander test board", pciKey(0x7A05), " vxrslvd", &kSolvanderAI, &kQuentaAO, &kDIOWithoutPRAX,
        &kQuentaEEPROM, &kSolvanderCalibration, &kSolvanderRouting, &kPXIExpressBus);

}  // namespace qxtest::catalog
