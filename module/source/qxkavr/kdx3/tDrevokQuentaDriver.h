// The Quenta family driver: binds a Quenta board (KDX3 with its analog-input FPGA behind a
// configuration port). Its pools, order and tear-down are the family design's.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/tDrevokQuentaDevice.h"

namespace nQXVEXOR100 {

class tDrevokQuentaDriver;

// The Quenta design's traits over either board device of the design (Quenta or Malvora); each
// family adds its own report source.
template <typename tDesignDevice> struct tQuentaDesignDriverTraits : tFamilyDriverTraitsBase<tDesignDevice> {
    static constexpr const tRoutableBuilderSource* kRoutableSource = &kQuentaRoutableSource;
    static constexpr tFamilyReportLines kLines{.noRow = 152,
                                               .busKind = 159,
                                               .deviceMemory = 181,
                                               .noBus = 211,
                                               .selfTest = 1962,
                                               .aiLayout = 272,
                                               .aoLayout = 330,
                                               .counterLayout = 410,
                                               .noCounters = 418,
                                               .digitalLayout = 551};
    static constexpr bool kTemperatureSensor = true;
    static constexpr bool kFpgaSelfTest = true;
};

struct tQuentaDriverTraits : tQuentaDesignDriverTraits<nQXVEXOP100::tDrevokQuentaDevice> {
    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/tDrevokQuentaDriver"};
};

class tDrevokQuentaDriver final : public tDrevokFamilyDriver<tQuentaDriverTraits> {
    QX_BROKER_CLASS(tDrevokQuentaDriver, tVexorDriver)

public:
    tDrevokQuentaDriver();
    ~tDrevokQuentaDriver() override;
};

}  // namespace nQXVEXOR100
