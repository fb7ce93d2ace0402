// The catalog rows. Model names, display names, pinout topics and PCI subsystem ids are made up for
// this catalog (they name no real product); the capability values are those the system branches on.
// Rows share their sub-records wherever the models agree. Every row is constant data: nothing here is
// built or torn down at load.
#include "qxkavrlp/deviceCatalogRows.h"

namespace nQXVEXORLP100 {
namespace {

// ---- Input ranges and range-code tables (unit code 1, volts) ----------------------------------------
constexpr tInterval volts(std::int32_t mantissa, std::int16_t exponent = 0) {
    // The interval is symmetric about zero, and both ends share one exponent and the unit code.
    // The mantissa is an integer, so fractions go through the exponent: volts(500, -3) runs from
    // -500e-3 to 500e-3, which is -0.5 V to 0.5 V.
    return {{-mantissa, exponent, 1}, {mantissa, exponent, 1}};
}
// The ranges are named objects because the tables below hold their addresses. Lookups still
// compare by value, so a caller may pass an interval of its own.
constexpr tInterval k10V = volts(10);
constexpr tInterval k5V = volts(5);
constexpr tInterval k2V = volts(2);
constexpr tInterval k1V = volts(1);
constexpr tInterval k500mV = volts(500, -3);
constexpr tInterval k200mV = volts(200, -3);
constexpr tInterval k100mV = volts(100, -3);

using tRangeCode = tAIFrontEndCaps::tRangeCode;
using tRangeSet = tAIFrontEndCaps::tRangeSet;

// The closing null is the only end mark findRange has; without it the walk would run past the
// array.
constexpr const tInterval* kZenkFourRanges[] = {&k10V, &k5V, &k1V, &k200mV, nullptr};
// The codes jump from 1 to 4, so they cannot be derived from a range's position: the 1 V range is
// the third entry but has code 4. The row with the null range ends the walk in getRangeCodes.
constexpr tRangeCode kZenkFourCodes[] = {{&k10V, 0, 0}, {&k5V, 1, 0}, {&k1V, 4, 0}, {&k200mV, 5, 0}, {nullptr, 0, 0}};
constexpr const tInterval* kSevenRanges[] = {&k10V, &k5V, &k2V, &k1V, &k500mV, &k200mV, &k100mV, nullptr};
// The 10 V range has code 1 here and code 0 in kZenkFourCodes. A code has meaning only together
// with its own table, so a front end must keep the table that belongs to it.
constexpr tRangeCode kSevenCodes[] = {{&k10V, 1, 0},   {&k5V, 2, 0},    {&k2V, 3, 0},    {&k1V, 4, 0},
                                      {&k500mV, 5, 0}, {&k200mV, 6, 0}, {&k100mV, 7, 0}, {nullptr, 0, 0}};
constexpr const tInterval* kStudentRanges[] = {&k10V, &k2V, nullptr};
// Code 5 is the 10 V range here but the 500 mV range in kSevenCodes, although both tables serve
// Zenk rows.
constexpr tRangeCode kStudentCodes[] = {{&k10V, 5, 0}, {&k2V, 6, 0}, {nullptr, 0, 0}};
// Two families share this list but not their codes. A range added here needs a row in both
// kQuentaCodes and kSolvanderCodes, or findRange would accept a range for which getRangeCodes
// reports an error.
constexpr const tInterval* kFourRanges[] = {&k10V, &k5V, &k2V, &k1V, nullptr};
// The codes do not follow the size of the range: 10 V has code 1, 5 V has code 0 and 2 V has code
// 2.
constexpr tRangeCode kQuentaCodes[] = {{&k10V, 1, 0}, {&k5V, 0, 0}, {&k2V, 2, 0}, {&k1V, 3, 0}, {nullptr, 0, 0}};
// The codes fall from 3 to 0 as the range narrows, so the 2 V range is 1 here and 2 in
// kQuentaCodes.
constexpr tRangeCode kSolvanderCodes[] = {{&k10V, 3, 0}, {&k5V, 2, 0}, {&k2V, 1, 0}, {&k1V, 0, 0}, {nullptr, 0, 0}};

// Each set joins the list that findRange reads to the table that getRangeCodes reads. The compiler
// does not check that the two name the same ranges, so they have to be edited together.
constexpr tRangeSet kZenkFourRangeSet{kZenkFourRanges, kZenkFourCodes};
constexpr tRangeSet kSevenRangeSet{kSevenRanges, kSevenCodes};
constexpr tRangeSet kStudentRangeSet{kStudentRanges, kStudentCodes};
constexpr tRangeSet kQuentaRangeSet{kFourRanges, kQuentaCodes};
constexpr tRangeSet kSolvanderRangeSet{kFourRanges, kSolvanderCodes};

// ---- Front ends ---------------------------------------------------------------------------------------
// The KDX3 front ends are differential with the partner channel 8 above; the FPGA front ends have
// four settling delays (time-unit code 2) and no pair record.
constexpr tAIFrontEndCaps::tPairCaps kPairOffset8{{0, 0, 0}, 8};
// The front ends point to the whole array, so its length is part of the pointer type and an array
// with another number of delays would not compile.
constexpr tAIFrontEndCaps::tSettlingDelays kFpgaSettlingDelays = {20000, 100000, 100000, 10000};
// With the flag at 1 the pair record has to be present: its offset of 8 makes channel 11 the
// partner of channel 3. The null after it means that this front end lists no settling delays.
constexpr tAIFrontEndCaps kZenkFourFrontEnd{1, {}, &kPairOffset8, nullptr, {}, &kZenkFourRangeSet};
constexpr tAIFrontEndCaps kSevenFrontEnd{1, {}, &kPairOffset8, nullptr, {}, &kSevenRangeSet};
constexpr tAIFrontEndCaps kStudentFrontEnd{1, {}, &kPairOffset8, nullptr, {}, &kStudentRangeSet};
// The flag is 0 and the pair pointer null, so code that wants the pair offset must check the flag
// before following the pointer.
constexpr tAIFrontEndCaps kQuentaFrontEnd{0, {}, nullptr, &kFpgaSettlingDelays, {}, &kQuentaRangeSet};
constexpr tAIFrontEndCaps kSolvanderFrontEnd{0, {}, nullptr, &kFpgaSettlingDelays, {}, &kSolvanderRangeSet};

// In all five pairs the first slot is null and the front end sits in the second, so a reader must
// not expect one in the first.
constexpr tAICaps::tFrontEndPair kZenkFourPair{nullptr, &kZenkFourFrontEnd};
constexpr tAICaps::tFrontEndPair kSevenPair{nullptr, &kSevenFrontEnd};
constexpr tAICaps::tFrontEndPair kStudentPair{nullptr, &kStudentFrontEnd};
constexpr tAICaps::tFrontEndPair kQuentaPair{nullptr, &kQuentaFrontEnd};
constexpr tAICaps::tFrontEndPair kSolvanderPair{nullptr, &kSolvanderFrontEnd};

// Class names of the analog input's supervisors and factories; only the front end's (the eighth) is read.
constexpr tAICaps::tClassNames kZenkAINames{
    {"nQXVEXOR100::tInputImmediateTransferSupervisor", "nQXVEXOR100::tBaseAIScanningFrontEndSupervisor",
     "nQXVEXOR100::tInputTimingControllerSupervisor", "", "", "", "nQXVEXOX100::tSampleOutputRouteExpert",
     "nQXVEXOP100::tZenkAIScanningFrontEndPrimitive"}};
// Equal to kZenkAINames except for the eighth name, which gives the many-channel model its own
// front-end class. The names are plain strings, so a misspelt one still compiles.
constexpr tAICaps::tClassNames kManyChannelZenkAINames{
    {"nQXVEXOR100::tInputImmediateTransferSupervisor", "nQXVEXOR100::tBaseAIScanningFrontEndSupervisor",
     "nQXVEXOR100::tInputTimingControllerSupervisor", "", "", "", "nQXVEXOX100::tSampleOutputRouteExpert",
     "nQXVEXOP100::tManyChannelZenkAIScanningFrontEndPrimitive"}};
constexpr tAICaps::tClassNames kTarvelAINames{
    {"nQXVEXOR100::tInputImmediateTransferSupervisor", "nQXVEXOR100::tBaseAIScanningFrontEndSupervisor",
     "nQXVEXOR100::tInputTimingControllerSupervisor", "", "", "", "nQXVEXOX100::tSampleOutputRouteExpert",
     "nQXVEXOP100::tTarvelAIScanningFrontEndPrimitive"}};
constexpr tAICaps::tClassNames kFpgaAINames{
    {"nQXVEXOR100::tInputImmediateTransferSupervisor", "nQXVEXOR100::tBaseAIScanningFrontEndSupervisor",
     "nQXVEXOR100::tInputTimingControllerSupervisor", "", "", "", "nQXVEXOX100::tSampleOutputRouteExpert", ""}};

// ---- Analog input --------------------------------------------------------------------------------------
constexpr const char* kAPFI0[] = {"APFI0", nullptr};
// The analog outputs that have reference terminals use this list, while the analog trigger uses
// the shorter one above. Both end with null and carry no count.
constexpr const char* kAPFI0And1[] = {"APFI0", "APFI1", nullptr};
constexpr tAnalogTriggerCaps kAnalogTrigger{16, kAPFI0, 250000};

// The first number is the converter count, the fourth member the analog trigger and the seventh
// the class names.
constexpr tAICaps kZenkFourAI{1, &kZenkFourPair, {}, &kAnalogTrigger, {}, nullptr, &kZenkAINames, {}};
constexpr tAICaps kZenkAI{1, &kSevenPair, {}, &kAnalogTrigger, {}, nullptr, &kZenkAINames, {}};
// A null in the trigger slot states that the model has no analog trigger, so the pointer needs a
// check before use. The rest equals kZenkAI.
constexpr tAICaps kZenkAINoTrigger{1, &kSevenPair, {}, nullptr, {}, nullptr, &kZenkAINames, {}};
constexpr tAICaps kManyChannelZenkAI{1, &kSevenPair, {}, nullptr, {}, nullptr, &kManyChannelZenkAINames, {}};
constexpr tAICaps kStudentAI{1, &kStudentPair, {}, nullptr, {}, nullptr, &kZenkAINames, {}};
constexpr tAICaps kTarvelAI{1, &kSevenPair, {}, nullptr, {}, nullptr, &kTarvelAINames, {}};
// The three Quenta records differ only in the converter count. They share one front-end pair, so a
// change to that pair reaches all of them.
constexpr tAICaps kQuentaAI4{4, &kQuentaPair, {}, &kAnalogTrigger, {}, nullptr, &kFpgaAINames, {}};
constexpr tAICaps kQuentaAI8{8, &kQuentaPair, {}, &kAnalogTrigger, {}, nullptr, &kFpgaAINames, {}};
constexpr tAICaps kQuentaAI16{16, &kQuentaPair, {}, &kAnalogTrigger, {}, nullptr, &kFpgaAINames, {}};
// Malvora borrows the Quenta front end, so a change to the Quenta ranges, codes or settling delays
// also changes both Malvora rows.
constexpr tAICaps kMalvoraAI8{8, &kQuentaPair, {}, &kAnalogTrigger, {}, nullptr, &kFpgaAINames, {}};
constexpr tAICaps kMalvoraAI32{32, &kQuentaPair, {}, &kAnalogTrigger, {}, nullptr, &kFpgaAINames, {}};
constexpr tAICaps kSolvanderAI{8, &kSolvanderPair, {}, &kAnalogTrigger, {}, nullptr, &kFpgaAINames, {}};

// ---- Analog output ------------------------------------------------------------------------------------
// {words, DAC count, DACs per bank, words, reference terminals, flag, DAC flag, flags}
constexpr tAOCaps kTwoDACs{{2, 16, 8191, 256}, 2, 1, {}, kAPFI0And1, 0, 0, {}};
// Differs from kTwoDACs only in the DAC flag, 1 instead of 0. The DAC count therefore does not
// tell which kind a row has.
constexpr tAOCaps kTwoCoupledDACs{{2, 16, 8191, 256}, 2, 1, {}, kAPFI0And1, 0, 1, {}};
constexpr tAOCaps kFourCoupledDACs{{2, 16, 8191, 256}, 4, 1, {}, kAPFI0And1, 0, 1, {}};
constexpr tAOCaps kFourDACs{{2, 16, 8191, 256}, 4, 1, {}, kAPFI0And1, 0, 0, {}};
// The terminal list is a null pointer, not an empty list, so it must be checked before it is
// walked. The fourth word is 1 where the plug-in records have 256.
constexpr tAOCaps kUSBTwoDACs{{2, 16, 8191, 1}, 2, 1, {}, nullptr, 0, 0, {}};
// The bank count follows from the DAC count and the bank size: 32 / 4 = 8 banks here and 64 / 4 =
// 16 in the next record. A DAC count that is no multiple of four would leave a bank partly filled.
constexpr tAOCaps kTarvel32DACs{{2, 16, 65535, 256}, 32, 4, {}, nullptr, 0, 0, {}};
constexpr tAOCaps kTarvel64DACs{{2, 16, 65535, 256}, 64, 4, {}, nullptr, 0, 0, {}};
constexpr tAOCaps kTarvel8DACs{{2, 16, 65535, 256}, 8, 4, {}, nullptr, 0, 0, {}};

// ---- Digital I/O --------------------------------------------------------------------------------------
constexpr tDIOPortCaps kPort32{
    1, 32, {2, 0}, "nQXVEXOR100::tKDX3CDIOImmedDigSupervisor", {}, "nQXVEXOR100::tKDX3CDIOUserImmedDigSupervisor",
    {}};
constexpr tDIOPortCaps kPort8{
    1, 8, {2, 0}, "nQXVEXOR100::tKDX3CDIOImmedDigSupervisor", {}, "nQXVEXOR100::tKDX3CDIOUserImmedDigSupervisor", {}};
constexpr tDIOPortCaps kPort4{1, 4, {2, 0}, "nQXVEXOR100::tKDX3CDIOImmedDigSupervisor", {}, "", {}};
constexpr tDIOPortCaps kPort2{1, 2, {2, 0}, "nQXVEXOR100::tKDX3CDIOImmedDigSupervisor", {}, "", {}};
constexpr tDIOPortCaps kPFIPort{1, 8, {2, 0}, "nQXVEXOR100::tKDX3PFIDigSupervisor", {}, "", {}};
// In all four lists the digital port comes first and the PFI port second, so index 1 is the PFI
// port in every row. The null ends the list.
constexpr const tDIOPortCaps* kPorts32[] = {&kPort32, &kPFIPort, nullptr};
constexpr const tDIOPortCaps* kPorts8[] = {&kPort8, &kPFIPort, nullptr};
constexpr const tDIOPortCaps* kPorts4[] = {&kPort4, &kPFIPort, nullptr};
constexpr const tDIOPortCaps* kPorts2[] = {&kPort2, &kPFIPort, nullptr};
// {ports, PRAX flag, programmable power-up kind}
constexpr tDIOCaps kDIO32WithPRAX{kPorts32, 1, 2};
// This record and kDIO8 have the same ports and differ only in the PRAX flag, so the flag cannot
// be inferred from the ports.
constexpr tDIOCaps kDIO8WithPRAX{kPorts8, 1, 2};
constexpr tDIOCaps kDIO8{kPorts8, 0, 2};
constexpr tDIOCaps kDIO32{kPorts32, 0, 2};
// TV-6161 and TV-6162 use this record, while TV-6101 and TV-6102 use kDIO8 with power-up kind 2.
// The kind must be read from the row, not assumed from the family.
constexpr tDIOCaps kTarvelDIOPowerUp1{kPorts8, 0, 1};
constexpr tDIOCaps kUSBDIO{kPorts4, 0, 2};
constexpr tDIOCaps kStudentDIO{kPorts2, 0, 0};

// ---- Calibration storage -------------------------------------------------------------------------------
constexpr tEEPROMCaps kSerialEEPROM{"nQXVEXOR100::tEEPROMSupervisor", tEEPROMCaps::kZenkMap, 2048};
// Both Quenta records use the same map and differ only in size: 1048576 is 2 to the power of 20,
// and the next one is four times as large.
constexpr tEEPROMCaps kQuentaFlash1M{"nQXVEXOR100::tEEPROMSupervisor", tEEPROMCaps::kQuentaMap, 1048576};
constexpr tEEPROMCaps kQuentaFlash4M{"nQXVEXOR100::tEEPROMSupervisor", tEEPROMCaps::kQuentaMap, 4194304};
constexpr tEEPROMCaps kTarvelFlash{"nQXVEXOR100::tEEPROMSupervisor", tEEPROMCaps::kTarvelMap, 4194304};
// Keeps the Zenk map although the size is twice that of kSerialEEPROM, 4096 against 2048, so the
// size does not identify the map.
constexpr tEEPROMCaps kUSBEEPROM{"nQXVEXOR100::tEEPROMSupervisor", tEEPROMCaps::kZenkMap, 4096};

// {words, X8, X12, word, temperature-sensor kind, flags, range-group flag, group size}
constexpr tCalibrationCaps kZenkCalibration{{}, 0, 0, 0, 1, {}, 0, 0};
constexpr tCalibrationCaps kStudentCalibration{{}, 0, 0, 0, 0, {}, 0, 0};
constexpr tCalibrationCaps kQuentaCalibration{{}, 196, 46, 0, 2, {}, 0, 0};
// With the flag set and a group size of 8, the 16 converters of QN-4102 form 16 / 8 = 2 groups.
// Records with the flag clear have size 0, so check the flag before dividing by the size.
constexpr tCalibrationCaps kQuentaGroupedCalibration{{}, 196, 46, 0, 2, {}, 1, 8};
// The 32 converters of ML-5101 form four groups and the 8 of ML-5161 a single one. Only the
// temperature-sensor kind, 4 instead of 2, sets this apart from kQuentaGroupedCalibration.
constexpr tCalibrationCaps kMalvoraCalibration{{}, 196, 46, 0, 4, {}, 1, 8};
constexpr tCalibrationCaps kTarvelCalibration{{}, 3138, 270, 0, 1, {}, 0, 0};
// Equal in value to kQuentaCalibration but a separate record, so a change to one family leaves the
// other as it is.
constexpr tCalibrationCaps kSolvanderCalibration{{}, 196, 46, 0, 2, {}, 0, 0};

// ---- Counters, correlated digital I/O, bus -------------------------------------------------------------
constexpr tCounterCaps::tBlock kCounterBlock{4, 0, 128};
constexpr tCounterCaps::tBlock kUSBCounterBlock{4, 0, 0};
constexpr tCounterCaps::tBlock kStudentCounterBlock{2, 0, 0};
constexpr tCounterCaps kCounters{&kCounterBlock, {1, 1}};
constexpr tCounterCaps kUSBCounters{&kUSBCounterBlock, {1, 1}};
constexpr tCounterCaps kStudentCounters{&kStudentCounterBlock, {0, 1}};
constexpr tCDIOCaps kCDIO{{255, 2047, 4}, {}};

constexpr std::uint16_t kStreamParameters[2] = {512, 512};
constexpr tBusCaps kPlugInBus{tBusCaps::kPlugIn, {}, {}, &kStreamParameters};
constexpr tBusCaps kPXIExpressBus{tBusCaps::kPXIExpress, {}, {}, &kStreamParameters};
// USB rows have no stream parameters, so this pointer must be checked before the two values are
// read.
constexpr tBusCaps kUSBBus{tBusCaps::kUSB, {}, {}, nullptr};

// ---- Routing registrars --------------------------------------------------------------------------------
constexpr tRoutingCaps kQuentaVORT{"nQXVEXOR100::tQuentaVORTRoutableRegistrar", {}};
// Plug-in rows name a VORT registrar and PXI Express rows a PXI one, so a new row has to choose
// its bus and its routing together.
constexpr tRoutingCaps kQuentaPXI{"nQXVEXOR100::tQuentaPXIRoutableRegistrar", {}};
constexpr tRoutingCaps kZenkVORT{"nQXVEXOR100::tZenkVORTRoutableRegistrar", {}};
constexpr tRoutingCaps kZenkPXI{"nQXVEXOR100::tZenkPXIRoutableRegistrar", {}};
constexpr tRoutingCaps kZenkNoVORT{"nQXVEXOR100::tZenkNoVORTRoutableRegistrar", {}};
constexpr tRoutingCaps kTarvelSingleVORT{"nQXVEXOR100::tTarvelSinglePFIPortVORTRoutableRegistrar", {}};
constexpr tRoutingCaps kTarvelSinglePXI{"nQXVEXOR100::tTarvelSinglePFIPortPXIRoutableRegistrar", {}};
constexpr tRoutingCaps kTarvelTwoPXI{"nQXVEXOR100::tTarvelTwoPFIPortPXIRoutableRegistrar", {}};
// The only routing record that sets the third member; the others leave it at its default.
constexpr tRoutingCaps kSolvanderPXI{"nQXVEXOR100::tSolvanderPXIRoutableRegistrar", {}, true};
constexpr tRoutingCaps kStudentRouting{"nQXVEXOR100::tLernoRoutableRegistrar", {}};

// ---- Rows ----------------------------------------------------------------------------------------------
constexpr std::uint32_t pciKey(std::uint32_t subsystemId) { return (subsystemId << 16) + 0xC4C4u; }

// Holds what varies between rows, while row() supplies the rest. The rows fill it by position, but
// the capability pointers all differ in type, so two swapped records do not compile.
struct tRowParts {
    const char* model;
    // For a PCI board, pciKey(0x7410) gives 0x74100000 + 0xC4C4 = 0x7410C4C4.
    // tCapsList::productKey builds the same value from the device's ids, and the two formulas must
    // agree or the board is not found. The arithmetic is unsigned, so 0x8413 gives 0x8413C4C4
    // without a sign problem.
    std::uint32_t key;
    const char* family;  // eight characters, leading blank
    const tCounterCaps* counters;
    const tAICaps* ai;
    // Null for a model without analog output, as in ZK-3102 and QN-4161.
    const tAOCaps* ao;
    const tDIOCaps* dio;
    const tEEPROMCaps* eeprom;
    const tCalibrationCaps* calibration;
    const tRoutingCaps* routing;
    // Null only in the student row.
    const tCDIOCaps* cdio;
    const tBusCaps* bus;
    std::uint32_t wordA;
};

// Runs at compile time when it fills kRows. The result copies the pointers, not the records behind
// them, so those need static storage; the tRowParts argument itself may be a temporary.
constexpr tDeviceCaps row(const tRowParts& p) {
    // The family text is copied character by character because an array member cannot be
    // initialised from a pointer. The first four characters are used a second time further down;
    // they are the same for all five families.
    const char* f = p.family;
    // The values are matched to the members of tDeviceCaps by position, so reordering that type
    // means reordering this list. The model text fills both the first and the last member.
    return {p.model,
            p.key,
            {'k', 'd', 'x', '3'},
            {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]},
            {1, 0, 0, 0},
            p.wordA,
            1,
            "qxvexork.pinout",
            p.counters,
            p.ai,
            p.ao,
            p.dio,
            p.eeprom,
            p.calibration,
            p.routing,
            p.cdio,
            {},
            p.bus,
            1,
            {f[0], f[1], f[2], f[3]},
            0x01000000,
            1,
            p.model};
}

// row() reads indices 0 to 7 of each family text, so a shorter text would shift its terminator
// into the row or fail to compile.
constexpr char kZenk[] = " vxrzenk";
constexpr char kQuenta[] = " vxrqnta";
constexpr char kMalvora[] = " vxrmlvr";
constexpr char kTarvel[] = " vxrtrvl";
constexpr char kSolvander[] = " vxrslvd";

// Made-up subsystem ids; some have their top bit set, as real ones may.
constexpr tDeviceCaps kRows[] = {
    // Zenk: the four-range and the seven-range front end, with and without trigger and analog output,
    // the many-channel front end.
    row({"ZK-3101", pciKey(0x7410), kZenk, &kCounters, &kZenkFourAI, &kTwoDACs, &kDIO32WithPRAX, &kSerialEEPROM,
         &kZenkCalibration, &kZenkVORT, &kCDIO, &kPlugInBus, 25}),
    row({"ZK-3102", pciKey(0x7411), kZenk, &kCounters, &kZenkAINoTrigger, nullptr, &kDIO8WithPRAX, &kSerialEEPROM,
         &kZenkCalibration, &kZenkVORT, &kCDIO, &kPlugInBus, 25}),
    row({"ZK-3161", pciKey(0x7412), kZenk, &kCounters, &kZenkAI, &kTwoCoupledDACs, &kDIO32WithPRAX, &kSerialEEPROM,
         &kZenkCalibration, &kZenkPXI, &kCDIO, &kPXIExpressBus, 25}),
    row({"ZK-3162", pciKey(0x8413), kZenk, &kCounters, &kManyChannelZenkAI, &kFourDACs, &kDIO8WithPRAX,
         &kSerialEEPROM, &kZenkCalibration, &kZenkPXI, &kCDIO, &kPXIExpressBus, 25}),
    // Quenta: 4, 8 and 16 converters, with four or two DACs or none, one row grouping its channels.
    row({"QN-4101", pciKey(0x7420), kQuenta, &kCounters, &kQuentaAI8, &kFourCoupledDACs, &kDIO32WithPRAX,
         &kQuentaFlash1M, &kQuentaCalibration, &kQuentaVORT, &kCDIO, &kPlugInBus, 25}),
    row({"QN-4102", pciKey(0x7421), kQuenta, &kCounters, &kQuentaAI16, &kTwoCoupledDACs, &kDIO32WithPRAX,
         &kQuentaFlash4M, &kQuentaGroupedCalibration, &kQuentaVORT, &kCDIO, &kPlugInBus, 25}),
    row({"QN-4161", pciKey(0x8422), kQuenta, &kCounters, &kQuentaAI4, nullptr, &kDIO8WithPRAX, &kQuentaFlash1M,
         &kQuentaCalibration, &kQuentaPXI, &kCDIO, &kPXIExpressBus, 25}),
    // Malvora: 32 and 8 converters; both group their channels by eight.
    row({"ML-5101", pciKey(0x7430), kMalvora, &kCounters, &kMalvoraAI32, &kTwoCoupledDACs, &kDIO32WithPRAX,
         &kQuentaFlash4M, &kMalvoraCalibration, &kQuentaVORT, &kCDIO, &kPlugInBus, 25}),
    row({"ML-5161", pciKey(0xB431), kMalvora, &kCounters, &kMalvoraAI8, &kFourCoupledDACs, &kDIO32WithPRAX,
         &kQuentaFlash4M, &kMalvoraCalibration, &kQuentaPXI, &kCDIO, &kPXIExpressBus, 25}),
    // Tarvel: 32 and 64 DACs in banks of four, power-up kinds 2 and 1, one or two PFI ports.
    row({"TV-6101", pciKey(0x7440), kTarvel, &kCounters, &kTarvelAI, &kTarvel32DACs, &kDIO8, &kTarvelFlash,
         &kTarvelCalibration, &kTarvelSingleVORT, &kCDIO, &kPlugInBus, 5}),
    row({"TV-6161", pciKey(0x7441), kTarvel, &kCounters, &kTarvelAI, &kTarvel64DACs, &kTarvelDIOPowerUp1,
         &kTarvelFlash, &kTarvelCalibration, &kTarvelSinglePXI, &kCDIO, &kPXIExpressBus, 5}),
    row({"TV-6162", pciKey(0xC442), kTarvel, &kCounters, &kTarvelAI, &kTarvel32DACs, &kTarvelDIOPowerUp1,
         &kTarvelFlash, &kTarvelCalibration, &kTarvelTwoPXI, &kCDIO, &kPXIExpressBus, 5}),
    // Invented row: no model of the family has it. Eight DACs in two banks, the smallest board on which
    // the bank identifiers and the DAC identifiers both run past 0.
    row({"TV-6102", pciKey(0x7443), kTarvel, &kCounters, &kTarvelAI, &kTarvel8DACs, &kDIO8, &kTarvelFlash,
         &kTarvelCalibration, &kTarvelSingleVORT, &kCDIO, &kPlugInBus, 5}),
    // Solvander: two and four DACs.
    row({"SV-7161", pciKey(0x7450), kSolvander, &kCounters, &kSolvanderAI, &kTwoCoupledDACs, &kDIO32, &kQuentaFlash4M,
         &kSolvanderCalibration, &kSolvanderPXI, &kCDIO, &kPXIExpressBus, 25}),
    row({"SV-7162", pciKey(0xF451), kSolvander, &kCounters, &kSolvanderAI, &kFourCoupledDACs, &kDIO32,
         &kQuentaFlash4M, &kSolvanderCalibration, &kSolvanderPXI, &kCDIO, &kPXIExpressBus, 25}),
    // A USB-attached model (keyed by its USB product id) and the student device: looked up, never bound.
    row({"ZK-3901 USB", 0x7460, kZenk, &kUSBCounters, &kZenkAI, &kUSBTwoDACs, &kUSBDIO, &kUSBEEPROM,
         &kZenkCalibration, &kZenkNoVORT, &kCDIO, &kUSBBus, 25}),
    row({"ZK-3990 Student", 0x7461, kZenk, &kStudentCounters, &kStudentAI, &kUSBTwoDACs, &kStudentDIO, &kUSBEEPROM,
         &kStudentCalibration, &kStudentRouting, nullptr, &kUSBBus, 23}),
};

// Counts the rows themselves, so that the pointer list below can be checked against them.
constexpr std::uint32_t kRowCount = sizeof kRows / sizeof kRows[0];

}  // namespace

// The rows have internal linkage, so other files reach them through these pointers. The order here
// is the order in which lookups search, and the first match wins. No null closes the list; its end
// comes from the count.
const tDeviceCaps* const kDeviceCatalogRows[] = {
    &kRows[0], &kRows[1],  &kRows[2],  &kRows[3],  &kRows[4],  &kRows[5],  &kRows[6],  &kRows[7],  &kRows[8],
    &kRows[9], &kRows[10], &kRows[11], &kRows[12], &kRows[13], &kRows[14], &kRows[15], &kRows[16],
};
// Comes to 17 and follows the pointer list, so it needs no edit when a row is added.
const std::uint32_t kDeviceCatalogRowCount = sizeof kDeviceCatalogRows / sizeof kDeviceCatalogRows[0];
// A row added without its pointer stops the build. Only the numbers are compared, so a row listed
// twice in place of another would pass.
static_assert(sizeof kDeviceCatalogRows / sizeof kDeviceCatalogRows[0] == kRowCount, "one pointer per row");

}  // namespace nQXVEXORLP100
