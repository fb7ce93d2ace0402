// The Zenk family driver: a KDX3 board without board FPGA; no temperature-sensor pool and only the
// board scratch test.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/tDrevokZenkDevice.h"

namespace nQXVEXOR100 {

class tDrevokZenkDriver;

// Compile-time settings passed to tDrevokFamilyDriver as its template argument. A member declared
// here hides one of the same name in tFamilyDriverTraitsBase; other members are inherited
// unchanged.
struct tZenkDriverTraits : tFamilyDriverTraitsBase<nQXVEXOP100::tDrevokZenkDevice> {
    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/tDrevokZenkDriver"};
    static constexpr const tRoutableBuilderSource* kRoutableSource = &kZenkRoutableSource;
    // Values are per family: noRow is 149 here but 155 for Tarvel, while noBus is 211 in both.
    // Designated initializers must keep the field order of tFamilyReportLines.
    static constexpr tFamilyReportLines kLines{.noRow = 149,
                                               .busKind = 156,
                                               .deviceMemory = 178,
                                               .noBus = 211,
                                               .selfTest = 1950,
                                               .aiLayout = 262,
                                               .aoLayout = 320,
                                               .counterLayout = 400,
                                               .noCounters = 408,
                                               .digitalLayout = 541};
    static constexpr bool kTemperatureSensor = false;
    static constexpr bool kFpgaSelfTest = false;
};

// The base class is instantiated at this point, so the traits are defined above it.
class tDrevokZenkDriver final : public tDrevokFamilyDriver<tZenkDriverTraits> {
    QX_BROKER_CLASS(tDrevokZenkDriver, tVexorDriver)

public:
    // Defaulted in the .cpp, which keeps their bodies in one translation unit.
    tDrevokZenkDriver();
    ~tDrevokZenkDriver() override;
};

}  // namespace nQXVEXOR100
