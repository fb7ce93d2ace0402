// What the analog triggers whose source multiplexer sits in the board FPGA (Quenta, Malvora,
// Solvander) keep alike: the catalog row and the multiplexer's map, none owned, taken with the common
// parts at construction and let go with them. Each family passes its multiplexer map and its report
// source and lines, and programs its multiplexer itself.
#pragma once

#include "source/qxkavp/kdx3/tBaseAnalogTriggerPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <cstdint>

namespace nQXVEXOP100 {

template <class tMultiplexer> class tFpgaAnalogTriggerPrimitive : public tBaseAnalogTriggerPrimitive {
protected:
    // The common parts over the chip bus (takeParts), with the multiplexer map given: null where the
    // family bus has none.
    tFpgaAnalogTriggerPrimitive(iReferenceVoltagePrimitive* pwmA, iReferenceVoltagePrimitive* pwmB,
                                const nQXVEXORLP100::tDeviceCaps* caps, nQXKDX3100::tDrevokKDX3Bus* bus,
                                tMultiplexer* fpga, const nQXQuarl000::tReportSource& source,
                                std::uint32_t missingLine, std::uint32_t settleLine, tStatus2& status)
        : caps_(caps), fpga_(fpga) {
        takeParts(bus, pwmA, pwmB, caps_, fpga_ != nullptr, source, missingLine, settleLine, status);
    }
    // A programmed trigger is reset first (both PWMs 0).
    ~tFpgaAnalogTriggerPrimitive() override {
        releaseParts();
        caps_ = nullptr;
        fpga_ = nullptr;
    }

    // The first step of programming the multiplexer: true to go on when the status is good and the
    // family's lookup found the source's code (offered); for a source it does not offer, -50003 at
    // the family's source and line.
    static bool sourceOffered(bool offered, const nQXQuarl000::tReportSource& source, std::uint32_t line,
                              tStatus2& status) {
        if (status.isFatal()) return false;
        if (!offered) source.report(status, nQXQuarl000::nStatusCode::kOutOfRange, line);
        return offered;
    }

    const nQXVEXORLP100::tDeviceCaps* caps_;  // not owned
    tMultiplexer* fpga_;                      // not owned
};

}  // namespace nQXVEXOP100
