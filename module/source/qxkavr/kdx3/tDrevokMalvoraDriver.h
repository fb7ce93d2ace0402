// The Malvora family driver: the Quenta design over the Malvora board device.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"
#include "source/qxkavr/kdx3/tDrevokQuentaDriver.h"

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/tDrevokMalvoraDevice.h"

namespace nQXVEXOR100 {

class tDrevokMalvoraDriver;

struct tMalvoraDriverTraits : tQuentaDesignDriverTraits<nQXVEXOP100::tDrevokMalvoraDevice> {
    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/tDrevokMalvoraDriver"};
};

class tDrevokMalvoraDriver final : public tDrevokFamilyDriver<tMalvoraDriverTraits> {
    QX_BROKER_CLASS(tDrevokMalvoraDriver, tVexorDriver)

public:
    tDrevokMalvoraDriver();
    ~tDrevokMalvoraDriver() override;
};

}  // namespace nQXVEXOR100
